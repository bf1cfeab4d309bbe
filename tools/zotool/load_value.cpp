/*
 * Turns one text value into the exact bytes a DBF field stores, or into the reason the field
 * cannot hold it. For N, F, D and L fields, EncodeLoadedValue trims blanks, stores an all-blank
 * value as a blank field, and hands anything else to Number, Date or Logical. Fields of any other
 * type take the text left-aligned and padded with blanks. Number rebuilds the value as the field
 * would print it, sends it through the store's ParseNumber and FormatNumber, and accepts it only
 * when those digits come back unchanged. InDataSetIdForm right-aligns integer ids for
 * five-character text fields.
 */
#include "zotool/load_value.h"

#include <strings.h>

#include <cctype>
#include <charconv>
#include <cstdio>
#include <cstring>

#include "store/dbf/xbase_number.h"
#include "zotool/blank_trim.h"

namespace zotool {
namespace {

bool AllDigits(std::string_view text) {
    for (char c : text) {
        if (!std::isdigit(static_cast<unsigned char>(c))) return false;
    }
    return true;
}

// Worked case, "-007.50" in an N field of length 8 with 2 decimals: whole "007" becomes "7", the
// fraction stays "50", and wanted is "-7.50". The value is accepted only if the formatted bytes
// end in exactly those five characters.
std::string Number(const store::DbfField& field, std::string_view text, std::string* bytes) {
    size_t at = 0;
    const bool negative = !text.empty() && text[0] == '-';
    if (!text.empty() && (text[0] == '-' || text[0] == '+')) at = 1;
    const size_t dot = text.find('.', at);
    std::string_view whole =
        text.substr(at, dot == std::string_view::npos ? std::string_view::npos : dot - at);
    std::string_view fraction = dot == std::string_view::npos ? std::string_view() : text.substr(dot + 1);
    // "5." and ".5" pass, but a sign or a dot alone fails, because then both parts are empty.
    if (!AllDigits(whole) || !AllDigits(fraction) || (whole.empty() && fraction.empty()))
        return "is not a number";
    // Zeros past the field's decimals carry no value, so "1.500" in a one-decimal field becomes
    // "1.5"; "1.25" still has too many decimals.
    while (fraction.size() > static_cast<size_t>(field.decimals) && fraction.back() == '0')
        fraction.remove_suffix(1);
    if (fraction.size() > static_cast<size_t>(field.decimals))
        return "has more decimals than the field's " + std::to_string(field.decimals);
    while (whole.size() > 1 && whole.front() == '0') whole.remove_prefix(1);
    // The number as the field prints it, built digit by digit; the store writes it through a
    // double, so a value with more digits than a double keeps would come back otherwise.
    std::string wanted(whole.empty() ? "0" : whole);
    // The fraction is padded to the field's decimals, so "1.5" in a three-decimal field becomes
    // "1.500". With no decimals the fraction is already empty, so no dot is added.
    if (field.decimals > 0) {
        wanted += "." + std::string(fraction);
        wanted.append(static_cast<size_t>(field.decimals) - fraction.size(), '0');
    }
    // The sign is kept only when some digit is nonzero, so "-0.00" is stored as "0.00".
    if (negative && wanted.find_first_not_of("0.") != std::string::npos) wanted.insert(0, "-");
    // The width check counts the sign and the dot.
    if (wanted.size() > static_cast<size_t>(field.length))
        return "does not fit the field's " + std::to_string(field.length) + " characters";
    *bytes = store::FormatNumber(store::ParseNumber(wanted), field.length, field.decimals);
    if (std::string_view(*bytes).substr(bytes->size() - wanted.size()) != wanted)
        return "has more digits than the store keeps exactly";
    return "";
}

// Gregorian rule: a year divisible by 4 is a leap year, except a century year, which must be
// divisible by 400.
bool IsLeapYear(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

// The dashed form is checked by length and dash positions and then reduced to eight digits. Any
// other text must already be eight digits.
std::string Date(std::string_view text, std::string* bytes) {
    std::string digits(text);
    if (text.size() == 10 && text[4] == '-' && text[7] == '-')
        digits =
            std::string(text.substr(0, 4)) + std::string(text.substr(5, 2)) + std::string(text.substr(8, 2));
    if (digits.size() != 8 || !AllDigits(digits)) return "is not a date (YYYY-MM-DD)";
    const int year = std::stoi(digits.substr(0, 4));
    const int month = std::stoi(digits.substr(4, 2));
    const int day = std::stoi(digits.substr(6, 2));
    static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // kDays holds the days of each month of a common year; February gets one more day in a leap
    // year.
    if (month < 1 || month > 12 || day < 1 ||
        day > kDays[month - 1] + (month == 2 && IsLeapYear(year) ? 1 : 0)) {
        return "is no day of the calendar";
    }
    *bytes = digits;
    return "";
}

// A single letter of either case is accepted, and so are the words true and false in any case;
// "yes" and "1" are rejected.
std::string Logical(std::string_view text, std::string* bytes) {
    const std::string word(text);
    if (word.size() == 1 && std::strchr("TtYy", word[0]) != nullptr) {
        *bytes = "T";
    } else if (word.size() == 1 && std::strchr("FfNn", word[0]) != nullptr) {
        *bytes = "F";
    } else if (::strcasecmp(word.c_str(), "true") == 0) {
        *bytes = "T";
    } else if (::strcasecmp(word.c_str(), "false") == 0) {
        *bytes = "F";
    } else {
        return "is not a logical (true, false, T, F, Y, N)";
    }
    return "";
}

}  // namespace

std::string EncodeLoadedValue(const store::DbfField& field, std::string_view text, std::string* bytes) {
    const size_t length = static_cast<size_t>(field.length);
    if (field.type == 'N' || field.type == 'F' || field.type == 'D' || field.type == 'L') {
        const std::string_view value = TrimmedBlanks(text);
        // A blank value stores field.length blanks, which is also what dump shows for an empty
        // value of these types.
        if (value.empty()) {
            bytes->assign(length, ' ');
            return "";
        }
        if (field.type == 'D') return Date(value, bytes);
        if (field.type == 'L') return Logical(value, bytes);
        return Number(field, value, bytes);
    }
    // Blanks past the field's end are what it pads with anyway (`dump --raw` prints them).
    if (text.size() > length && text.find_first_not_of(' ', length) == std::string_view::npos)
        text = text.substr(0, length);
    // This runs after trailing blanks were cut. For a two-character field, "AB   " becomes "AB",
    // but "ABC" is refused.
    if (text.size() > length)
        return "is longer than the field's " + std::to_string(field.length) + " characters";
    // The store takes text up to its first NUL byte and would pad the rest with blanks.
    if (text.find('\0') != std::string_view::npos) return "holds a NUL byte";
    *bytes = std::string(text) + std::string(length - text.size(), ' ');
    return "";
}

// Only a C field of length 5 whose trimmed value parses wholly as a long is changed; "42" becomes
// "   42". Any other value comes back as given, untrimmed.
std::string InDataSetIdForm(const store::DbfField& field, const std::string& value) {
    const std::string_view id = TrimmedBlanks(value);
    long number = 0;
    const auto [end, ec] = std::from_chars(id.data(), id.data() + id.size(), number);
    if (field.type != 'C' || field.length != 5 || id.empty() || ec != std::errc() ||
        end != id.data() + id.size())
        return value;
    // %5ld sets only a minimum width, so 123456 comes back as all six digits.
    char text[32];
    std::snprintf(text, sizeof text, "%5ld", number);
    return text;
}

}  // namespace zotool
