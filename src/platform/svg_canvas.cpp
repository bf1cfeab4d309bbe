#include "platform/svg_canvas.h"

#include <cstdio>

namespace platform {
namespace {

// Text content and attribute values: markup characters escaped, bytes above 0x7F read as
// Latin-1, control characters (which XML cannot carry at all) shown as '?'.
void AppendEscaped(std::string* out, std::string_view text) {
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        switch (c) {
            case '&':
                *out += "&amp;";
                break;
            case '<':
                *out += "&lt;";
                break;
            case '>':
                *out += "&gt;";
                break;
            case '"':
                *out += "&quot;";
                break;
            case '\t':
                *out += "&#9;";
                break;
            default:
                if (byte >= 0x80) {
                    char ref[12];
                    std::snprintf(ref, sizeof ref, "&#x%X;", byte);
                    *out += ref;
                } else if (byte < 0x20 || byte == 0x7F) {
                    *out += '?';
                } else {
                    *out += c;
                }
        }
    }
}

std::string RgbHex(uint32_t bgr_colour) {
    char hex[8];
    std::snprintf(hex, sizeof hex, "#%02x%02x%02x", bgr_colour & 0xFF, (bgr_colour >> 8) & 0xFF,
                  (bgr_colour >> 16) & 0xFF);
    return hex;
}

}  // namespace

SvgCanvas::SvgCanvas(int width, int height) : width_(width), height_(height) {}

void SvgCanvas::DrawText(int x, int y, std::string_view text, uint32_t bgr_colour, const Font* font) {
    items_.push_back(TextItem{x, y, bgr_colour, font != nullptr ? *font : default_font_, std::string(text)});
}

int SvgCanvas::LineHeight(const Font* font) const {
    return font != nullptr ? font->height : default_font_.height;
}

std::string SvgCanvas::Document() const {
    std::string svg = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
    svg += "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + std::to_string(width_) + "\" height=\"" +
           std::to_string(height_) + "\">\n";
    for (const TextItem& item : items_) {
        // SVG places text by its baseline; the canvas promises the top edge, so move down by
        // the ascent (four fifths of the line is a fair ascent for common fonts).
        const int baseline = item.y + item.font.height * 4 / 5;
        svg += "<text xml:space=\"preserve\" x=\"" + std::to_string(item.x) + "\" y=\"" +
               std::to_string(baseline) + "\" fill=\"" + RgbHex(item.bgr_colour) + "\" font-family=\"";
        AppendEscaped(&svg, item.font.face);
        svg += "\" font-size=\"" + std::to_string(item.font.height) + "\">";
        AppendEscaped(&svg, item.text);
        svg += "</text>\n";
    }
    svg += "</svg>\n";
    return svg;
}

}  // namespace platform
