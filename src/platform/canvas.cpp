/*
 * Splits a multi-line text into single-line DrawText calls one line height apart, so each canvas
 * only needs to draw one line at a time.
 */
#include "platform/canvas.h"

namespace platform {

void DrawTextBlock(Canvas* canvas, int x, int y, std::string_view text, uint32_t bgr_colour,
                   const Font* font) {
    if (canvas == nullptr) return;
    const int line_height = canvas->LineHeight(font);
    int line = 0;
    while (true) {
        const size_t end = text.find('\n');
        const std::string_view piece = text.substr(0, end);
        // Empty pieces draw nothing but still advance the line, so "a\n\nb" puts b two lines below
        // a.
        if (!piece.empty()) canvas->DrawText(x, y + line * line_height, piece, bgr_colour, font);
        if (end == std::string_view::npos) break;
        text.remove_prefix(end + 1);
        ++line;
    }
}

}  // namespace platform
