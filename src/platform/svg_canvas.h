#pragma once
// A canvas that records what is drawn and renders it as an SVG picture, so a record dump can be
// looked at in any browser. Text bytes are taken as Latin-1, the nearest portable reading of
// the data sets' 8-bit code pages.
#include <string>
#include <vector>

#include "platform/canvas.h"

namespace platform {

class SvgCanvas : public Canvas {
  public:
    SvgCanvas(int width, int height);

    void DrawText(int x, int y, std::string_view text, uint32_t bgr_colour, const Font* font) override;
    int LineHeight(const Font* font) const override;

    // The whole picture as a standalone SVG document (UTF-8).
    std::string Document() const;

  private:
    struct TextItem {
        int x;
        int y;
        uint32_t bgr_colour;
        Font font;
        std::string text;
    };

    int width_;
    int height_;
    Font default_font_;
    std::vector<TextItem> items_;
};

}  // namespace platform
