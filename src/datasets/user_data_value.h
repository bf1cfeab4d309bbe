#pragma once
// A user-data value written back into its field: only when it is of the field's type and fits it
// whole, so that no value is ever stored cut or rounded.
#include <string>

class Wdbase;

// Writes `value` (the value column of an item line whose type letter is `type`) into field
// number `field` of the current record of `db`, with the store's write for the field's type:
// text for C and D, a character for L, a whole number or a number with decimals for N. False,
// and nothing written, when `type` is not the field's type, the value is not a value of that type
// (a number, T/F/Y/N, eight digits of a date; blank is always one), or does not fit the field's
// width and decimals.
bool WriteUserDataValue(Wdbase& db, int field, char type, const std::string& value);
