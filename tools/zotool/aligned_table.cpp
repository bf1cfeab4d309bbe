/*
 * Measures each column as the widest text shown in it over all rows, heading included, then prints
 * every row with each cell but the last padded to that width plus two blanks.
 */
#include "zotool/aligned_table.h"

#include <algorithm>
#include <cstdio>

#include "common/zo_text.h"
#include "zotool/terminal_text.h"

void PrintAlignedTable(const std::vector<std::vector<std::string>>& lines) {
    std::vector<size_t> widths;
    for (const auto& line : lines) {
        if (widths.size() < line.size()) widths.resize(line.size(), 0);
        for (size_t i = 0; i < line.size(); ++i) widths[i] = std::max(widths[i], zotool::ShownWidth(line[i]));
    }
    for (const auto& line : lines) {
        std::string text;
        for (size_t i = 0; i < line.size(); ++i) {
            text += line[i];
            // Example: column width 5 and text "ID" (2 wide) gives 5 − 2 + 2 = 5 blanks. Rows may
            // have fewer cells than others.
            if (i + 1 < line.size()) text += std::string(widths[i] - zotool::ShownWidth(line[i]) + 2, ' ');
        }
        Zo_StringRtrim(&text, " ");
        std::printf("%s\n", text.c_str());
    }
}
