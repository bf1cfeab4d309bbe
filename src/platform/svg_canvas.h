#pragma once
// A canvas that records what is drawn and renders it as an SVG picture, so a record dump can be
// looked at in any browser. Text bytes are taken as Latin-1, the nearest portable reading of
// the data sets' 8-bit code pages.
#include <string>

#include "platform/canvas.h"

namespace platform {

class SvgCanvas : public Canvas {
  public:
    SvgCanvas(int width, int height);

    void DrawText(int x, int y, std::string_view text, uint32_t bgr_colour, const Font* font) override;
    int LineHeight(const Font* font) const override;
    void DrawRect(int x, int y, int width, int height, uint32_t fill_bgr, uint32_t line_bgr,
                  std::string_view title) override;

    // The whole picture as a standalone SVG document (UTF-8).
    std::string Document() const;

  private:
    int width_;
    int height_;
    Font default_font_;
    std::string elements_;  // what was drawn, as SVG elements in drawing order
};

}  // namespace platform
