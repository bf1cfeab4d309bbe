#pragma once
// A drawing surface for record dumps: text placed at a point, in a colour, in an optional font.
// Colours are 0x00BBGGRR values, the form the records were always drawn with (0xC00000 is a
// dark blue), so callers keep their historical colour constants.
#include <cstdint>
#include <string>
#include <string_view>

namespace platform {

struct Font {
    std::string face = "monospace";
    int height = 14;  // pixels; also the distance between two lines of text
};

class Canvas {
  public:
    virtual ~Canvas() = default;

    // Draws one line of text whose top-left corner is at (x, y). A null font means the
    // canvas's own default. The background behind the text is left as it is.
    virtual void DrawText(int x, int y, std::string_view text, uint32_t bgr_colour, const Font* font) = 0;

    // Height of one line of text in `font` (null: the default font).
    virtual int LineHeight(const Font* font) const = 0;
};

// Draws `text` line by line from (x, y) downwards; every '\n' starts a new line, so a leading
// newline leaves the first line empty, as a multi-line text box would.
void DrawTextBlock(Canvas* canvas, int x, int y, std::string_view text, uint32_t bgr_colour,
                   const Font* font);

}  // namespace platform
