/*
 * Builds the whole array in one string, putting each element after a line break, and writes it
 * with one fputs.
 */
#include "zotool/json_list.h"

#include <cstdio>

void PrintJsonList(const std::vector<std::string>& objects) {
    std::string text = "[";
    for (size_t i = 0; i < objects.size(); ++i) text += (i == 0 ? "\n" : ",\n") + objects[i];
    text += objects.empty() ? "]\n" : "\n]\n";
    std::fputs(text.c_str(), stdout);
}
