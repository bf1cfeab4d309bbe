#pragma once
// The values of one @TAG line: tokens split at white space (a token opened by a double quote
// runs to the next quote), each classified by its first character. Numbers are read with "."
// as the decimal point whatever the process locale.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

enum class TagTokenKind { kNone, kText, kId, kFlag, kPercent, kNumber };

struct TagToken {
    TagTokenKind kind = TagTokenKind::kNone;
    std::string text;   // kText: the text without its quotes
    double number = 0;  // kId, kFlag, kPercent, kNumber
};

// The tokens of the values part of a line (the text after the tag). The line break ending the
// line is not white space here; other white space at the end yields one final empty token.
std::vector<TagToken> TokenizeTagLine(std::string_view rest);

// The leading decimal number of `text` ("1.5abc" gives 1.5, "abc" 0); values beyond a double's
// range are held at the largest finite value of their sign.
double LeadingNumber(std::string_view text);

// Whole numbers for ids and counts: truncated, and held at the ends of the target's range.
int32_t ClampToInt32(double value);
uint32_t ClampToUInt32(double value);
