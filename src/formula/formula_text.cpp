/*
 * Reads and writes formula texts. ReadFormulaPairs splits the text at separator runs and
 * alternates ReadId and ReadQuantity over the tokens, collecting id and quantity pairs.
 * WriteFormulaPairs turns pairs back into text through QuantityText and AppendFormulaPair. Both
 * readers scan only a token's leading number by hand, so characters after it in the same token are
 * ignored rather than refused.
 */
#include "formula/formula_text.h"

#include <locale.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <limits>

#include "formula/quantity_text.h"

namespace {

bool IsSeparator(char c) { return c == ',' || c == ' ' || c == ';' || c == '\n'; }

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// The blanks a leading-number conversion passes over before the number.
const char* SkipSpace(const char* p, const char* end) {
    while (p < end && (*p == ' ' || *p == '\t' || *p == '\n' || *p == '\v' || *p == '\f' || *p == '\r')) ++p;
    return p;
}

// Leading whole number of a token; false when it does not fit in 32 bits.
bool ReadId(std::string_view token, int32_t* id) {
    const char* p = SkipSpace(token.data(), token.data() + token.size());
    const char* end = token.data() + token.size();
    bool negative = false;
    if (p < end && (*p == '+' || *p == '-')) negative = (*p++ == '-');
    int64_t value = 0;
    for (; p < end && IsDigit(*p); ++p) {
        value = value * 10 + (*p - '0');
        // Allowing max + 1 lets "-2147483648" build up before negation, and stopping there keeps a
        // long digit run from overflowing the 64-bit value; the range check below then refuses
        // "2147483648" without a minus. A token with no digits reads as 0.
        if (value > int64_t{std::numeric_limits<int32_t>::max()} + 1) return false;
    }
    if (negative) value = -value;
    if (value < std::numeric_limits<int32_t>::min() || value > std::numeric_limits<int32_t>::max())
        return false;
    *id = static_cast<int32_t>(value);
    return true;
}

// The rare number that from_chars reports out of range: ask the C library in the "C" locale,
// which tells an overflow (infinite result) from an underflow (a tiny or zero result).
double ConvertOutOfRange(const std::string& number) {
    static const locale_t c_locale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(0));
    return strtod_l(number.c_str(), nullptr, c_locale);
}

// Leading decimal number of a token ([sign] digits [. digits] [e [sign] digits]); no number
// reads as 0. Hexadecimal, "inf" and "nan" are no numbers here. False on overflow.
bool ReadQuantity(std::string_view token, double* quantity) {
    const char* end = token.data() + token.size();
    const char* p = SkipSpace(token.data(), end);
    bool negative = false;
    if (p < end && (*p == '+' || *p == '-')) negative = (*p++ == '-');
    const char* start = p;
    int digits = 0;
    for (; p < end && IsDigit(*p); ++p) ++digits;
    if (p < end && *p == '.') {
        for (++p; p < end && IsDigit(*p); ++p) ++digits;
    }
    // A bare point such as "." or "-." counts no digits and so reads as 0, like a token that
    // starts with a letter.
    if (digits == 0) {
        *quantity = 0.0;
        return true;
    }
    // The exponent is taken only when a digit follows the e and its optional sign, so "2e" or
    // "2e+" reads as 2.
    if (p < end && (*p == 'e' || *p == 'E')) {
        const char* q = p + 1;
        if (q < end && (*q == '+' || *q == '-')) ++q;
        if (q < end && IsDigit(*q)) {
            while (q < end && IsDigit(*q)) ++q;
            p = q;
        }
    }
    double value = 0.0;
    const auto result = std::from_chars(start, p, value, std::chars_format::general);
    // Out of range covers both huge and tiny values: strtod_l gives HUGE_VAL on overflow, which
    // isfinite then refuses, and a tiny or zero value on underflow, which is kept.
    if (result.ec == std::errc::result_out_of_range) value = ConvertOutOfRange(std::string(start, p));
    if (!std::isfinite(value)) return false;
    *quantity = negative ? -value : value;
    return true;
}

}  // namespace

int ReadFormulaPairs(std::string_view text, std::vector<FormulaPair>* pairs) {
    // first_new lets a malformed text undo only the pairs this call appended, leaving the pairs
    // the caller already had.
    const size_t first_new = pairs != nullptr ? pairs->size() : 0;
    int count = 0;
    FormulaPair pair{0, 0.0};
    bool expecting_quantity = false;
    bool malformed = false;
    size_t pos = 0;
    while (!malformed) {
        while (pos < text.size() && IsSeparator(text[pos])) ++pos;
        if (pos == text.size()) break;
        const size_t token_end = std::min(text.size(), text.find_first_of(kFormulaSeparators, pos));
        const std::string_view token = text.substr(pos, token_end - pos);
        pos = token_end;
        // Tokens alternate between id and quantity, and a pair is stored only once its quantity
        // reads.
        malformed = expecting_quantity ? !ReadQuantity(token, &pair.quantity) : !ReadId(token, &pair.id);
        if (!malformed && expecting_quantity) {
            if (pairs != nullptr) pairs->push_back(pair);
            ++count;
        }
        expecting_quantity = !expecting_quantity;
    }
    // An odd number of tokens leaves an id waiting for its quantity, which counts as malformed:
    // "5,1.5,7" reads one pair, then fails and appends nothing.
    if (malformed || expecting_quantity) {
        if (pairs != nullptr) pairs->resize(first_new);
        return -1;
    }
    return count;
}

void AppendFormulaPair(std::string* text, int32_t id, std::string_view quantity) {
    // A text that ends in any separator gets no comma, so "1,2;" with id 3 and quantity "4"
    // becomes "1,2;3,4".
    if (!text->empty() && !IsSeparator(text->back())) *text += ',';
    char digits[24];
    text->append(digits, std::to_chars(digits, digits + sizeof digits, id).ptr);
    *text += ',';
    text->append(quantity);
}

bool WriteFormulaPairs(const std::vector<FormulaPair>& pairs, int decimals, bool exponent_form,
                       std::string* text) {
    std::string written;
    std::string quantity;
    for (const FormulaPair& pair : pairs) {
        // Every check comes before *text is assigned, so on failure *text keeps what it held.
        if (!QuantityText(pair.quantity, decimals, exponent_form, &quantity) ||
            quantity.size() > kMaxQuantityText) {
            return false;
        }
        AppendFormulaPair(&written, pair.id, quantity);
    }
    *text = std::move(written);
    return true;
}

bool ReadLeadingNumber(std::string_view text, double* value) { return ReadQuantity(text, value); }
