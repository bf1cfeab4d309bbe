/*
 * Writes a quantity with std::to_chars in fixed or scientific form, then trims the fraction and
 * rewrites the exponent. DecimalsNeeded picks how many decimals a value needs.
 */
#include "formula/quantity_text.h"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace {

constexpr int kMaxDecimals = 99;

// "2.5000" -> "2.5", "3.000" -> "3"; a text without a point is left alone.
void TrimFraction(std::string* number) {
    if (number->find('.') == std::string::npos) return;
    while (number->back() == '0') number->pop_back();
    if (number->back() == '.') number->pop_back();
}

}  // namespace

bool QuantityText(double value, int decimals, bool exponent_form, std::string* text) {
    text->clear();
    if (!std::isfinite(value)) return false;
    // With at most 99 decimals even the largest double in fixed form (309 digits, sign, point)
    // fits the 512-byte buffer.
    decimals = std::clamp(decimals, 0, kMaxDecimals);

    char buffer[512];
    const auto format = exponent_form ? std::chars_format::scientific : std::chars_format::fixed;
    const char* begin = buffer;
    const char* end = std::to_chars(buffer, buffer + sizeof buffer, value, format, decimals).ptr;
    if (!exponent_form) {
        text->assign(begin, end);
        TrimFraction(text);
        return true;
    }

    // Scientific to_chars writes e, a sign and at least two digits: with 3 decimals, 0.0015 gives
    // "1.500e-03", hence "1.5E-3"; a zero exponent such as "e+00" is dropped.
    const char* e = std::find(begin, end, 'e');
    text->assign(begin, e);
    TrimFraction(text);
    const char sign = e[1];
    const char* digits = e + 2;
    while (digits < end && *digits == '0') ++digits;
    if (digits < end) {
        *text += 'E';
        *text += sign;
        text->append(digits, end);
    }
    return true;
}

int DecimalsNeeded(double x) {
    constexpr double kEpsilon = 2.220446049250313e-16;
    double scale = 1.0;
    for (int d = 0; d <= 6; ++d, scale *= 10.0) {
        if (x - std::floor(x * scale) / scale <= kEpsilon) return d;
    }
    return 7;
}
