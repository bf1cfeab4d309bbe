/*
 * Records drawing calls as SVG element text appended to one string in call order, and wraps that
 * string into a full document only when Document is asked for. Text and titles go through
 * AppendEscaped, colours through RgbHex. Document leaves the recorded elements in place, so it can
 * be called repeatedly and drawing can continue afterwards.
 */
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
            // Kept as a reference so that XML attribute normalisation does not turn the tab into a
            // space.
            case '\t':
                *out += "&#9;";
                break;
            default:
                // A Latin-1 byte equals its Unicode code point, so a character reference is
                // enough: 0xE9 becomes &#xE9; and the output stays ASCII.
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
    // The colour is held as 0xBBGGRR, so the low byte is red: 0x0000FF gives #ff0000.
    std::snprintf(hex, sizeof hex, "#%02x%02x%02x", bgr_colour & 0xFF, (bgr_colour >> 8) & 0xFF,
                  (bgr_colour >> 16) & 0xFF);
    return hex;
}

}  // namespace

SvgCanvas::SvgCanvas(int width, int height) : width_(width), height_(height) {}

void SvgCanvas::DrawText(int x, int y, std::string_view text, uint32_t bgr_colour, const Font* font) {
    const Font& used = font != nullptr ? *font : default_font_;
    // SVG places text by its baseline; the canvas promises the top edge, so move down by the
    // ascent (four fifths of the line is a fair ascent for common fonts).
    const int baseline = y + used.height * 4 / 5;
    elements_ += "<text xml:space=\"preserve\" x=\"" + std::to_string(x) + "\" y=\"" +
                 std::to_string(baseline) + "\" fill=\"" + RgbHex(bgr_colour) + "\" font-family=\"";
    AppendEscaped(&elements_, used.face);
    elements_ += "\" font-size=\"" + std::to_string(used.height) + "\">";
    AppendEscaped(&elements_, text);
    elements_ += "</text>\n";
}

int SvgCanvas::LineHeight(const Font* font) const {
    return font != nullptr ? font->height : default_font_.height;
}

void SvgCanvas::DrawRect(int x, int y, int width, int height, uint32_t fill_bgr, uint32_t line_bgr,
                         std::string_view title) {
    elements_ += "<rect x=\"" + std::to_string(x) + "\" y=\"" + std::to_string(y) + "\" width=\"" +
                 std::to_string(width) + "\" height=\"" + std::to_string(height) + "\" fill=\"" +
                 (fill_bgr == kNoColour ? std::string("none") : RgbHex(fill_bgr)) + "\"";
    if (line_bgr != kNoColour) elements_ += " stroke=\"" + RgbHex(line_bgr) + "\"";
    if (title.empty()) {
        elements_ += "/>\n";
        return;
    }
    // The title goes in as a child element, which browsers show as a tooltip.
    elements_ += "><title>";
    AppendEscaped(&elements_, title);
    elements_ += "</title></rect>\n";
}

std::string SvgCanvas::Document() const {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" +
           std::to_string(width_) + "\" height=\"" + std::to_string(height_) + "\">\n" + elements_ +
           "</svg>\n";
}

}  // namespace platform
