#pragma once
// JSON text of table values. Table bytes are in the data set's 8-bit code page, which JSON
// cannot name, so every byte above 0x7E is written as \u00XX: its Latin-1 reading, which keeps
// each byte recoverable from the text whatever the code page was.
#include <string>
#include <string_view>

#include "store/dbf/dbf_header.h"

namespace zotool {

// `text` as a quoted JSON string.
std::string JsonString(std::string_view text);

// The value of a field holding `bytes` as JSON of its type: N and F as numbers with the
// field's decimals, L as true/false, D as "YYYY-MM-DD", other fields as strings without their
// trailing blanks; a blank or unreadable number, logical or date is null.
std::string JsonValue(const store::DbfField& field, std::string_view bytes);

}  // namespace zotool
