/*
 * Converts between the engine's 8-character date text and day numbers, validates dates in years 1
 * to 9999, and parses American-format text for CTOD(). Day numbers count days of the proleptic
 * Gregorian calendar from 1 March of year 0, shifted so 1 January of year 1 is day 1. Text that is
 * not a valid date maps to day 0, and day 0 or any number beyond 9999 maps back to the empty date.
 * A valid date therefore comes back unchanged from DateToDays followed by DaysToDate.
 */
#include "store/expr/expression_date.h"

#include <cstdio>

namespace store::expr {
namespace {

// Gregorian rule: 1900 is not a leap year, 2000 and 2024 are.
bool IsLeap(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

int DaysInMonth(int year, int month) {
    static const int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // Month must be 1..12; IsValidDay checks it before calling, and && stops there when it is out
    // of range.
    return month == 2 && IsLeap(year) ? 29 : kDays[month - 1];
}

// Does not check for digits; each caller passes text already known to hold only digits.
int Digits(std::string_view text, size_t from, size_t count) {
    int value = 0;
    for (size_t i = from; i < from + count; ++i) value = value * 10 + (text[i] - '0');
    return value;
}

// Days since 0000-03-01 of the proleptic Gregorian calendar, shifted so 0001-01-01 is 1.
int64_t CivilToDays(int64_t y, int m, int d) {
    // Years are counted from March so the leap day falls last; January and February belong to the
    // year before.
    y -= m <= 2;
    const int64_t era = y / 400;
    const int64_t yoe = y - era * 400;
    // Day of the March-based year: 1 March gives (153*0+2)/5 + 0 = 0, 1 January gives (153*10+2)/5
    // = 306.
    const int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    // 146097 is the days in 400 years; subtracting 305 turns 1 January of year 1 (306 days after
    // 0000-03-01) into day 1.
    return era * 146097 + doe - 305;
}

}  // namespace

bool IsValidDay(int year, int month, int day) {
    return year >= 1 && year <= 9999 && month >= 1 && month <= 12 && day >= 1 &&
           day <= DaysInMonth(year, month);
}

std::string FormatDate(int year, int month, int day) {
    char text[40];  // room for any three ints, so no date can be cut
    std::snprintf(text, sizeof text, "%04d%02d%02d", year, month, day);
    return text;
}

bool IsValidDate(std::string_view text) {
    // Length and digits are checked before parsing, so Digits sees only digits; "00000000" then
    // fails IsValidDay on month 0.
    if (text.size() != 8) return false;
    for (char c : text) {
        if (c < '0' || c > '9') return false;
    }
    return IsValidDay(Digits(text, 0, 4), Digits(text, 4, 2), Digits(text, 6, 2));
}

std::string NormalizeDate(std::string_view raw) {
    return IsValidDate(raw) ? std::string(raw) : std::string(kEmptyDate);
}

int64_t DateToDays(std::string_view date) {
    // Empty or invalid text gives 0, which DaysToDate turns back into the empty date.
    if (!IsValidDate(date)) return 0;
    return CivilToDays(Digits(date, 0, 4), Digits(date, 4, 2), Digits(date, 6, 2));
}

std::string DaysToDate(int64_t days) {
    // Rejects day numbers before year 1 or after 9999-12-31, so the year always fits FormatDate's
    // four digits.
    if (days <= 0 || days > CivilToDays(9999, 12, 31)) return std::string(kEmptyDate);
    // Inverse of CivilToDays: add back 305 to count from 0000-03-01, then split into a 400-year
    // era, the year within it and the March-based day of the year.
    const int64_t z = days + 305;
    const int64_t era = z / 146097;
    const int64_t doe = z - era * 146097;
    const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const int64_t mp = (5 * doy + 2) / 153;
    const int day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    // mp counts months from March: 0..9 are March to December, 10 and 11 January and February,
    // which belong to the following year as added below.
    const int month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    const int year = static_cast<int>(yoe + era * 400 + (month <= 2));
    return FormatDate(year, month, day);
}

std::string DateFromAmerican(std::string_view text) {
    int parts[3] = {0, 0, 0};
    int widths[3] = {0, 0, 0};
    size_t i = 0;
    while (i < text.size() && text[i] == ' ') ++i;
    for (int part = 0; part < 3; ++part) {
        // Each part takes at most 4 digits; e.g. "12/25/97" gives parts 12, 25 and 97 with a year
        // width of 2.
        while (i < text.size() && text[i] >= '0' && text[i] <= '9' && widths[part] < 4) {
            parts[part] = parts[part] * 10 + (text[i] - '0');
            ++widths[part];
            ++i;
        }
        if (widths[part] == 0) return std::string(kEmptyDate);
        if (part < 2) {
            // After the month and the day, one non-digit character is skipped as the separator; a
            // fifth digit or the end of the text there gives the empty date.
            if (i >= text.size() || (text[i] >= '0' && text[i] <= '9')) return std::string(kEmptyDate);
            ++i;
        }
    }
    int year = parts[2];
    // A year of one or two digits lands in 1900..1999 (97 becomes 1997); three or four digits are
    // taken as written.
    if (widths[2] <= 2) year += 1900;
    if (!IsValidDay(year, parts[0], parts[1])) return std::string(kEmptyDate);
    return FormatDate(year, parts[0], parts[1]);
}

}  // namespace store::expr
