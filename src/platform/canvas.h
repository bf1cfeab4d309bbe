#pragma once
// A drawing surface for record dumps and job pictures: text placed at a point, in a colour, in
// an optional font, and plain rectangles. Colours are 0x00BBGGRR values, the form the records
// were always drawn with (0xC00000 is a dark blue), so callers keep their historical colour
// constants.
#include <cstdint>
#include <string>
#include <string_view>

namespace platform {

// "No colour": a rectangle drawn with it for its fill or its border leaves that part out.
inline constexpr uint32_t kNoColour = 0xFFFFFFFF;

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

    // A rectangle whose top-left corner is at (x, y), filled with `fill_bgr` and bordered with
    // `line_bgr` (either may be kNoColour). `title` names what it shows, for surfaces that can
    // tell a reader (an SVG picture shows it on hover). Surfaces that only print text, like a
    // record dump on a line printer, have no shapes and leave rectangles out.
    virtual void DrawRect(int /*x*/, int /*y*/, int /*width*/, int /*height*/, uint32_t /*fill_bgr*/,
                          uint32_t /*line_bgr*/, std::string_view /*title*/) {}
};

// Draws `text` line by line from (x, y) downwards; every '\n' starts a new line, so a leading
// newline leaves the first line empty, as a multi-line text box would.
void DrawTextBlock(Canvas* canvas, int x, int y, std::string_view text, uint32_t bgr_colour,
                   const Font* font);

}  // namespace platform
