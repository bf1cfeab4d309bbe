#pragma once
// Field values as a dBase table stores them: all text, each type with its own form.
//   C  left-aligned, blank padded, cut when longer
//   N  STR(value, length, decimals): right-aligned, asterisks when the number does not fit
//   D  YYYYMMDD, 8 blanks when empty
//   L  T or F, blank when never set
#include <string_view>

#include "store/dbf/dbf_header.h"

namespace store {

// Stores `text` into a field: as is for C and D, read as a number and reprinted for N (blank
// text stays blank), T/t/Y/y as T and F/f/N/n as F for L (anything else blank).
void EncodeFieldText(const DbfField& field, std::string_view text, char* out);

// Stores a number: N as STR(); C right-aligned in the fewest digits that hold it; L as T for
// nonzero; D as the eight digits of a YYYYMMDD number.
void EncodeFieldNumber(const DbfField& field, double value, char* out);

double DecodeFieldNumber(const DbfField& field, std::string_view bytes);
bool DecodeFieldLogical(std::string_view bytes);

// Moves a value between two structures (copying a table into a new field list).
void ConvertFieldValue(const DbfField& from, std::string_view bytes, const DbfField& to, char* out);

}  // namespace store
