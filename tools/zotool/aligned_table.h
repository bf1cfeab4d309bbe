#pragma once
// Prints rows of texts as aligned columns, two blanks apart, for the list commands.
#include <string>
#include <vector>

// The first row is the heading; texts are UTF-8, measured in characters. No line ends in blanks,
// even when its last columns are empty.
void PrintAlignedTable(const std::vector<std::vector<std::string>>& lines);
