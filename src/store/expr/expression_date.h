#pragma once
// Calendar arithmetic for the expression engine's date values ("YYYYMMDD", 8 blanks = empty).
#include <cstdint>
#include <string>
#include <string_view>

namespace store::expr {

constexpr std::string_view kEmptyDate = "        ";

// True when `text` is exactly 8 digits naming a real day (years 1..9999).
bool IsValidDate(std::string_view text);
// True when the three numbers name a real day of the Gregorian calendar, years 1..9999.
bool IsValidDay(int year, int month, int day);
// "YYYYMMDD" of the numbers as they are (checked by the caller).
std::string FormatDate(int year, int month, int day);

// The stored text of a D field as a date value: itself when valid, else the empty date
// (blanks, "00000000" from some writers, or garbage).
std::string NormalizeDate(std::string_view raw);

// Day number of a valid date; the empty date is 0, every real date is positive.
int64_t DateToDays(std::string_view date);
// The date of a day number; 0, negative or beyond year 9999 gives the empty date.
std::string DaysToDate(int64_t days);

// CTOD() in the American format "MM/DD/YY" or "MM/DD/YYYY"; two-digit years fall in
// 1900..1999. Anything else is the empty date.
std::string DateFromAmerican(std::string_view text);

}  // namespace store::expr
