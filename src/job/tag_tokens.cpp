/*
 * Splits the rest of a tag line into tokens and classifies each by its first character: quoted
 * text, #id, $flag, %percent, number, or bare text. Ids and flags are truncated to whole numbers.
 * Leading numbers that overflow saturate to the extreme doubles, and the clamps bring doubles into
 * 32-bit ranges.
 */
#include "job/tag_tokens.h"

#include <cmath>
#include <limits>

#include "formula/formula_text.h"

namespace {

bool IsTokenSpace(char c) { return c == ' ' || c == '\t' || c == '\v' || c == '\f'; }
bool IsLineEnd(char c) { return c == '\n' || c == '\r'; }

TagToken Classify(std::string_view token) {
    TagToken result;
    if (token.empty()) return result;
    const char first = token.front();
    switch (first) {
        case '"':
            result.kind = TagTokenKind::kText;
            // The closing quote is optional, so an unterminated text runs to the end of the line.
            result.text = std::string(token.substr(1));
            if (!result.text.empty() && result.text.back() == '"') result.text.pop_back();
            return result;
        case '#':
            result.kind = TagTokenKind::kId;
            result.number = std::trunc(LeadingNumber(token.substr(1)));
            return result;
        case '$': {
            result.kind = TagTokenKind::kFlag;
            const std::string_view digits = token.substr(1);
            result.number = std::trunc(LeadingNumber(digits.substr(0, digits.find('.'))));
            return result;
        }
        case '%':
            result.kind = TagTokenKind::kPercent;
            result.number = LeadingNumber(token.substr(1));
            return result;
        default:
            break;
    }
    // Only a digit or '-' starts a number, so "+5" and ".5" are text.
    if (first == '-' || (first >= '0' && first <= '9')) {
        result.kind = TagTokenKind::kNumber;
        result.number = LeadingNumber(token);
        return result;
    }
    result.kind = TagTokenKind::kText;
    result.text = std::string(token);
    return result;
}

}  // namespace

std::vector<TagToken> TokenizeTagLine(std::string_view rest) {
    size_t end = rest.size();
    while (end > 0 && IsLineEnd(rest[end - 1])) --end;
    rest = rest.substr(0, end);

    std::vector<TagToken> tokens;
    size_t at = 0;
    while (at < rest.size()) {
        while (at < rest.size() && IsTokenSpace(rest[at])) ++at;
        const size_t start = at;
        // A quote opens a quoted token only at a token's start, and the blanks inside it are kept.
        if (at < rest.size() && rest[at] == '"') {
            const size_t close = rest.find('"', at + 1);
            at = close == std::string_view::npos ? rest.size() : close + 1;
        } else {
            while (at < rest.size() && !IsTokenSpace(rest[at])) ++at;
        }
        tokens.push_back(Classify(rest.substr(start, at - start)));
    }
    return tokens;
}

double LeadingNumber(std::string_view text) {
    double value = 0.0;
    if (ReadLeadingNumber(text, &value)) return value;
    // Only an overflow fails: keep the sign, hold the size.
    size_t first = text.find_first_not_of(" \t");
    // The sign comes from the first character that is not a blank or tab.
    const bool negative = first != std::string_view::npos && text[first] == '-';
    return negative ? std::numeric_limits<double>::lowest() : std::numeric_limits<double>::max();
}

int32_t ClampToInt32(double value) {
    // NaN gives 0, and values outside the range saturate. The cast truncates toward zero, for
    // example -2.7 gives -2.
    if (std::isnan(value)) return 0;
    if (value <= std::numeric_limits<int32_t>::min()) return std::numeric_limits<int32_t>::min();
    if (value >= std::numeric_limits<int32_t>::max()) return std::numeric_limits<int32_t>::max();
    return static_cast<int32_t>(value);
}

uint32_t ClampToUInt32(double value) {
    // NaN and values of 0 or less give 0. For example, 3.9 gives 3.
    if (std::isnan(value) || value <= 0.0) return 0;
    if (value >= std::numeric_limits<uint32_t>::max()) return std::numeric_limits<uint32_t>::max();
    return static_cast<uint32_t>(value);
}
