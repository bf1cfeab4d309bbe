/*
 * Sends dump text either to standard output, flushed at once, or onto a canvas at its origin in
 * one fixed colour.
 */
#include "formula/record_dump.h"

#include <cstdio>

namespace {

constexpr uint32_t kDumpColour = 0xC00000;

}  // namespace

void PrintDump(std::string_view text) {
    std::fwrite(text.data(), 1, text.size(), stdout);
    std::fflush(stdout);
}

void DrawDump(platform::Canvas* canvas, const platform::Font* font, std::string_view text) {
    platform::DrawTextBlock(canvas, 0, 0, text, kDumpColour, font);
}
