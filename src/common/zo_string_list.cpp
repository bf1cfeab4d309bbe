/*
 * Copies each appended text, trims it as asked and moves it into a Zo_Array, whose append result
 * the list returns.
 */
#include "common/zo_string_list.h"

#include "common/zo_text.h"

int Zo_StringList::append(const char* text, bool trim_left, bool trim_right) {
    std::string copy = text != nullptr ? text : "";
    if (trim_left) Zo_StringLtrim(&copy, kZoWhiteSpace);
    if (trim_right) Zo_StringRtrim(&copy, kZoWhiteSpace);
    return items_.append(std::move(copy));
}
