#include "store/xbase_number.h"

#include <charconv>
#include <cmath>
#include <cstring>
#include <string>

namespace store {
namespace {

// Significant digits kept before rounding for print: every decimal of 15 digits survives the
// trip through a double, so cutting there first makes values such as 8.995 (stored as
// 8.99499999999999922...) round the way they were written.
constexpr int kSignificantDigits = 15;

// A non-negative decimal number: 0.d1d2d3... times 10^point.
struct DecimalDigits {
    std::string digits;
    int point = 0;
};

DecimalDigits ToDecimal(double magnitude) {
    DecimalDigits d;
    if (magnitude == 0) {
        d.digits = "0";
        d.point = 1;
        return d;
    }
    char buffer[64];
    auto result = std::to_chars(buffer, buffer + sizeof buffer, magnitude, std::chars_format::scientific,
                                kSignificantDigits - 1);
    // buffer holds "d.ddddde+XX"
    const char* exponent = static_cast<const char*>(std::memchr(buffer, 'e', result.ptr - buffer));
    for (const char* p = buffer; p < exponent; ++p) {
        if (*p != '.') d.digits.push_back(*p);
    }
    int exp = 0;
    const char* e = exponent + 1;
    if (*e == '+') ++e;
    std::from_chars(e, result.ptr, exp);
    d.point = exp + 1;
    return d;
}

// Rounds half away from zero so that `decimals` digits follow the point.
void RoundAt(DecimalDigits* d, int decimals) {
    const int keep = d->point + decimals;
    if (keep >= static_cast<int>(d->digits.size())) return;
    if (keep < 0) {
        d->digits = "0";
        d->point = 1;
        return;
    }
    const bool up = d->digits[keep] >= '5';
    d->digits.resize(keep);
    if (!up) {
        if (d->digits.empty()) {
            d->digits = "0";
            d->point = 1;
        }
        return;
    }
    int i = keep - 1;
    while (i >= 0 && d->digits[i] == '9') {
        d->digits[i] = '0';
        --i;
    }
    if (i >= 0) {
        ++d->digits[i];
    } else {
        d->digits.insert(d->digits.begin(), '1');
        ++d->point;
    }
}

char DigitAt(const DecimalDigits& d, int index) {
    return index >= 0 && index < static_cast<int>(d.digits.size()) ? d.digits[index] : '0';
}

bool IsZero(const DecimalDigits& d) { return d.digits.find_first_not_of('0') == std::string::npos; }

void FillAsterisks(int width, char* out) { std::memset(out, '*', width); }

// Prints into out[0..width) when it fits; false when the integer part and sign do not fit.
// When only the decimals do not fit, prints fewer of them.
bool Print(double value, int width, int decimals, char* out) {
    const bool negative = std::signbit(value);
    for (;;) {
        DecimalDigits d = ToDecimal(std::fabs(value));
        RoundAt(&d, decimals);
        const bool sign = negative && !IsZero(d);
        const int int_digits = d.point > 0 ? d.point : 1;
        const int head = (sign ? 1 : 0) + int_digits;
        if (head > width) return false;
        const int length = head + (decimals > 0 ? decimals + 1 : 0);
        if (length > width) {
            decimals = width - head - 1;
            if (decimals < 0) decimals = 0;
            continue;
        }
        int pos = width - length;
        std::memset(out, ' ', pos);
        if (sign) out[pos++] = '-';
        for (int i = 0; i < int_digits; ++i) out[pos++] = d.point > 0 ? DigitAt(d, i) : '0';
        if (decimals > 0) {
            out[pos++] = '.';
            for (int i = 0; i < decimals; ++i) out[pos++] = DigitAt(d, d.point + i);
        }
        return true;
    }
}

}  // namespace

void FormatNumberTo(double value, int width, int decimals, char* out) {
    if (width < 1) width = 10;
    if (decimals < 0) decimals = 0;
    if (!std::isfinite(value) || !Print(value, width, decimals, out)) FillAsterisks(width, out);
}

std::string FormatNumber(double value, int width, int decimals) {
    if (width < 1) width = 10;
    std::string text(width, ' ');
    FormatNumberTo(value, width, decimals, text.data());
    return text;
}

double ParseNumber(std::string_view text, int* decimals_out) {
    if (decimals_out) *decimals_out = 0;
    size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) {
        negative = text[i] == '-';
        ++i;
    }
    auto is_digit = [&](size_t k) { return k < text.size() && text[k] >= '0' && text[k] <= '9'; };
    // from_chars wants "digits[.digits]" without a sign; collect exactly that span.
    const size_t start = i;
    while (is_digit(i)) ++i;
    const size_t int_end = i;
    int decimals = 0;
    if (i < text.size() && text[i] == '.' && is_digit(i + 1)) {
        ++i;
        while (is_digit(i)) {
            ++i;
            ++decimals;
        }
    }
    if (int_end == start && decimals == 0) return 0;
    double value = 0;
    std::from_chars(text.data() + start, text.data() + i, value, std::chars_format::fixed);
    if (decimals_out) *decimals_out = decimals;
    return negative ? -value : value;
}

}  // namespace store
