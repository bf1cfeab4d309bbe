#pragma once
// Where the value records show themselves: the console for debugging, or a canvas where the
// text stands at the top-left corner in dark blue on whatever background is there.
#include <string_view>

#include "platform/canvas.h"

void PrintDump(std::string_view text);
void DrawDump(platform::Canvas* canvas, const platform::Font* font, std::string_view text);
