#include "store/dbf/xbase_number.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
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

// The digits of the rounded magnitude times 10^decimals, by way of the 15-digit string.
std::string SlowScaledDigits(double magnitude, int decimals) {
    DecimalDigits d = ToDecimal(magnitude);
    RoundAt(&d, decimals);
    std::string scaled;
    for (int i = 0; i < d.point + decimals; ++i) {
        scaled.push_back(i >= 0 && i < static_cast<int>(d.digits.size()) ? d.digits[i] : '0');
    }
    return scaled.empty() ? "0" : scaled;
}

constexpr double kPowersOfTen[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                                   1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
constexpr uint64_t kIntegerPowersOfTen[] = {1ull,
                                            10ull,
                                            100ull,
                                            1000ull,
                                            10000ull,
                                            100000ull,
                                            1000000ull,
                                            10000000ull,
                                            100000000ull,
                                            1000000000ull,
                                            10000000000ull,
                                            100000000000ull,
                                            1000000000000ull,
                                            10000000000000ull,
                                            100000000000000ull,
                                            1000000000000000ull,
                                            10000000000000000ull,
                                            100000000000000000ull,
                                            1000000000000000000ull,
                                            10000000000000000000ull};

// The same as SlowScaledDigits for the everyday range, in integer arithmetic: the magnitude
// as 15 significant digits m * 10^-p (one exact power of ten, one rounding), then m rounded
// half up to `decimals` places. False outside that range.
bool FastScaled(double magnitude, int decimals, uint64_t* scaled) {
    if (magnitude == 0) {
        *scaled = 0;
        return true;
    }
    if (!(magnitude >= 1e-8 && magnitude < 1e17) || decimals > 17) return false;
    // First guess of the decimal exponent from the table; the loop corrects it by one either way.
    int exponent =
        static_cast<int>(std::upper_bound(std::begin(kPowersOfTen), std::end(kPowersOfTen), magnitude) -
                         std::begin(kPowersOfTen)) -
        1;
    if (magnitude < 1) exponent = static_cast<int>(std::floor(std::log10(magnitude)));
    uint64_t m = 0;
    int p = 0;
    for (int attempt = 0; attempt < 3; ++attempt) {
        p = kSignificantDigits - 1 - exponent;
        if (p < -22 || p > 22) return false;
        const double mantissa = p >= 0 ? magnitude * kPowersOfTen[p] : magnitude / kPowersOfTen[-p];
        m = static_cast<uint64_t>(mantissa + 0.5);
        if (m >= kIntegerPowersOfTen[kSignificantDigits]) {
            ++exponent;  // log10 came out low
        } else if (m < kIntegerPowersOfTen[kSignificantDigits - 1]) {
            --exponent;
        } else {
            break;
        }
    }
    if (m < kIntegerPowersOfTen[kSignificantDigits - 1] || m >= kIntegerPowersOfTen[kSignificantDigits])
        return false;
    const int shift = decimals - p;  // scaled = m * 10^shift
    if (shift >= 0) {
        if (shift > 4) return false;  // would not fit 64 bits
        *scaled = m * kIntegerPowersOfTen[shift];
    } else if (-shift > kSignificantDigits) {
        *scaled = 0;
    } else {
        const uint64_t divisor = kIntegerPowersOfTen[-shift];
        *scaled = m / divisor + (m % divisor >= divisor / 2 ? 1 : 0);
    }
    return true;
}

// Decimal digits of n, most significant first, into buffer (at least 20 bytes).
std::string_view IntegerDigits(uint64_t n, char* buffer) {
    char* end = buffer + 20;
    char* p = end;
    do {
        *--p = static_cast<char>('0' + n % 10);
        n /= 10;
    } while (n != 0);
    return std::string_view(p, end - p);
}

void FillAsterisks(int width, char* out) { std::memset(out, '*', width); }

// Prints into out[0..width) when it fits; false when the integer part and sign do not fit.
// When only the decimals do not fit, prints fewer of them.
bool Print(double value, int width, int decimals, char* out) {
    const double magnitude = std::fabs(value);
    for (;;) {
        char buffer[20];
        std::string slow;
        std::string_view digits;  // magnitude * 10^decimals, rounded
        uint64_t scaled = 0;
        if (FastScaled(magnitude, decimals, &scaled)) {
            digits = IntegerDigits(scaled, buffer);
        } else {
            slow = SlowScaledDigits(magnitude, decimals);
            digits = slow;
        }
        const int count = static_cast<int>(digits.size());
        const bool sign = std::signbit(value) && digits.find_first_not_of('0') != std::string_view::npos;
        const int int_digits = std::max(count - decimals, 1);
        const int head = (sign ? 1 : 0) + int_digits;
        if (head > width) return false;
        const int length = head + (decimals > 0 ? decimals + 1 : 0);
        if (length > width) {
            decimals = std::max(width - head - 1, 0);
            continue;
        }
        // Digit i of the integer part followed by the decimals, leading zeros implied.
        auto digit = [&](int index) {
            const int at = index - (int_digits + decimals - count);
            return at >= 0 ? digits[at] : '0';
        };
        int pos = width - length;
        std::memset(out, ' ', pos);
        if (sign) out[pos++] = '-';
        for (int i = 0; i < int_digits; ++i) out[pos++] = digit(i);
        if (decimals > 0) {
            out[pos++] = '.';
            for (int i = 0; i < decimals; ++i) out[pos++] = digit(int_digits + i);
        }
        return true;
    }
}

}  // namespace

void FormatNumberTo(double value, int width, int decimals, char* out) {
    if (width < 1) width = 10;
    // More decimals than the width could never print; capping here keeps the digit work small.
    decimals = std::clamp(decimals, 0, width);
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
    // Digits (and decimals) accumulate as one integer while it is exact; the value is then one
    // correctly rounded division by a power of ten.
    const size_t start = i;
    uint64_t mantissa = 0;
    int digit_count = 0;
    while (is_digit(i)) {
        mantissa = mantissa * 10 + (text[i++] - '0');
        ++digit_count;
    }
    const size_t int_end = i;
    int decimals = 0;
    if (i < text.size() && text[i] == '.' && is_digit(i + 1)) {
        ++i;
        while (is_digit(i)) {
            mantissa = mantissa * 10 + (text[i++] - '0');
            ++digit_count;
            ++decimals;
        }
    }
    if (int_end == start && decimals == 0) return 0;
    if (decimals_out) *decimals_out = decimals;
    double value;
    if (digit_count <= 15 && decimals <= 22) {
        value = static_cast<double>(mantissa) / kPowersOfTen[decimals];
    } else {
        value = 0;
        std::from_chars(text.data() + start, text.data() + i, value, std::chars_format::fixed);
    }
    return negative ? -value : value;
}

}  // namespace store
