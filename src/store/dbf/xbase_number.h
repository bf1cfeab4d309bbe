#pragma once
// Numbers as xBase stores and prints them: the text of N fields, STR() and VAL(). Both directions
// are locale independent ("." is always the decimal point).
#include <string>
#include <string_view>

namespace store {

// STR(value, width, decimals): right-aligned in exactly `width` characters (a width below 1
// means 10), blank padded, "-" right before the first digit, exactly `decimals` digits after
// the point (no point when decimals is 0). Rounded half away from zero at the last printed
// digit; a value that rounds to zero prints without a sign. When the number does not fit,
// the result is `width` asterisks. Negative decimals count as 0.
std::string FormatNumber(double value, int width, int decimals);

// Same as FormatNumber, written to out[0..width) (width >= 1); no allocation.
void FormatNumberTo(double value, int width, int decimals, char* out);

// VAL(text): skips leading blanks (and tabs), an optional sign directly followed by digits,
// digits, an optional "." and digits; stops at the first other character. Anything that is
// not a number (blanks, asterisks of an overflowed field, "") is 0. When decimals_out is
// given it receives the count of digits after the point.
double ParseNumber(std::string_view text, int* decimals_out = nullptr);

}  // namespace store
