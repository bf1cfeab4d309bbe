#pragma once
// Field text without the blanks that pad it on either side (tabs and other bytes are kept: they
// are part of the value).
#include <string_view>

namespace zotool {

inline std::string_view TrimmedBlanks(std::string_view text) {
    const size_t first = text.find_first_not_of(' ');
    if (first == std::string_view::npos) return {};
    return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

}  // namespace zotool
