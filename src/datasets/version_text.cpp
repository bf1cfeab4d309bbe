/*
 * Accepts a version only when, after blanks, an optional minus and an optional point, a digit
 * follows; parsing then starts at the first non-blank, so " -.5" reads as -0.5.
 */
#include "datasets/version_text.h"

#include "store/dbf/xbase_number.h"

namespace {

bool IsDigitAt(std::string_view text, size_t at) {
    return at < text.size() && text[at] >= '0' && text[at] <= '9';
}

}  // namespace

std::optional<double> VersionNumber(std::string_view text) {
    const size_t start = text.find_first_not_of(' ');
    if (start == std::string_view::npos) return std::nullopt;
    size_t at = start;
    if (text[at] == '-') ++at;
    if (at < text.size() && text[at] == '.') ++at;
    if (!IsDigitAt(text, at)) return std::nullopt;
    return store::ParseNumber(text.substr(start));
}
