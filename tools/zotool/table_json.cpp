/*
 * Turns the raw bytes of a table field into JSON text. JsonValue picks a converter by field type:
 * numbers, logicals, dates, or trimmed strings through JsonString. Every converter answers "null"
 * for input it cannot read instead of failing, so any record yields valid JSON.
 */
#include "zotool/table_json.h"

#include <cctype>
#include <cstdio>

#include "zotool/blank_trim.h"

namespace zotool {
namespace {

// Advances *at over a run of ASCII digits and returns that run; with no digit at *at it returns an
// empty view and leaves *at unchanged.
std::string_view Digits(std::string_view text, size_t* at) {
    const size_t start = *at;
    while (*at < text.size() && std::isdigit(static_cast<unsigned char>(text[*at]))) ++*at;
    return text.substr(start, *at - start);
}

// xBase prints numbers right-aligned with a fixed number of decimals and allows forms JSON
// does not (".5", "-.5", "5.", leading zeros): they are rewritten digit by digit, never
// through a double, so nineteen-digit values keep every digit.
std::string JsonNumber(std::string_view text, int decimals) {
    // Worked example: "  -.5" with 2 decimals trims to "-.5", takes the sign, gets an empty whole
    // part and fraction "5", and yields "-0.50".
    text = TrimmedBlanks(text);
    size_t at = 0;
    const bool negative = at < text.size() && text[at] == '-';
    if (at < text.size() && (text[at] == '-' || text[at] == '+')) ++at;
    std::string_view whole = Digits(text, &at);
    std::string_view fraction;
    if (at < text.size() && text[at] == '.') {
        ++at;
        fraction = Digits(text, &at);
    }
    // Trailing text such as "1.2.3", a lone sign, or a blank field (empty once trimmed) gives
    // null.
    if (at != text.size() || (whole.empty() && fraction.empty())) return "null";
    while (whole.size() > 1 && whole.front() == '0') whole.remove_prefix(1);
    std::string number = negative ? "-" : "";
    number += whole.empty() ? "0" : std::string(whole);
    std::string digits(fraction);
    // Short fractions are padded to the field's decimals, but longer ones are never cut: "1.2345"
    // with 2 decimals stays "1.2345".
    if (digits.size() < static_cast<size_t>(decimals))
        digits.append(static_cast<size_t>(decimals) - digits.size(), '0');
    if (!digits.empty()) number += "." + digits;
    return number;
}

std::string JsonLogical(std::string_view text) {
    // Only the first byte decides; a blank, "?" or empty value is null.
    switch (text.empty() ? ' ' : text.front()) {
        case 'T':
        case 't':
        case 'Y':
        case 'y':
            return "true";
        case 'F':
        case 'f':
        case 'N':
        case 'n':
            return "false";
        default:
            return "null";
    }
}

std::string JsonDate(std::string_view text) {
    // Exactly eight digits are required; month and day are not range-checked, so "00000000"
    // becomes "0000-00-00", while eight blanks give null.
    if (text.size() != 8) return "null";
    for (char c : text) {
        if (!std::isdigit(static_cast<unsigned char>(c))) return "null";
    }
    return "\"" + std::string(text.substr(0, 4)) + "-" + std::string(text.substr(4, 2)) + "-" +
           std::string(text.substr(6, 2)) + "\"";
}

}  // namespace

std::string JsonString(std::string_view text) {
    std::string json = "\"";
    for (unsigned char c : text) {
        if (c == '"' || c == '\\') {
            json += '\\';
            json += static_cast<char>(c);
        } else if (c < 0x20 || c >= 0x7F) {
            char escape[8];
            std::snprintf(escape, sizeof escape, "\\u%04x", c);
            json += escape;
        } else {
            json += static_cast<char>(c);
        }
    }
    return json + "\"";
}

std::string JsonValue(const store::DbfField& field, std::string_view bytes) {
    switch (field.type) {
        case 'N':
        case 'F':
            return JsonNumber(bytes, field.decimals);
        case 'L':
            return JsonLogical(bytes);
        case 'D':
            return JsonDate(bytes);
        default: {
            // Only trailing spaces are dropped and leading ones stay; an all-blank field becomes
            // "".
            const size_t end = bytes.find_last_not_of(' ');
            return JsonString(end == std::string_view::npos ? std::string_view() : bytes.substr(0, end + 1));
        }
    }
}

}  // namespace zotool
