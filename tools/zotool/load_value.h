#pragma once
// What `zotool table load` stores for one input value: the field's bytes exactly as the store
// writes them, or why the field cannot hold the value. Nothing is cut, rounded or guessed, so
// a load either keeps every value it was given or stores nothing.
#include <string>
#include <string_view>

#include "store/dbf/dbf_header.h"

namespace zotool {

// Fills `bytes` (field.length bytes) for the value `text` and returns "", or returns the reason
// the field cannot hold it. Accepted forms, those `table dump` prints among them:
//   C and other types  at most field.length bytes, stored left-aligned
//   N, F               [-]digits[.digits] (blank: no value); no more decimals than the field
//                      keeps (trailing zeros aside) and no wider than it
//   D                  YYYY-MM-DD or YYYYMMDD of a real day (blank: no date)
//   L                  T/F/Y/N in either case, true/false (blank: not set)
std::string EncodeLoadedValue(const store::DbfField& field, std::string_view text, std::string* bytes);

// A data set keeps record ids in 5-character text fields right-aligned, the form its indexes
// are sought with ("%5ld"): an integer given for such a field comes back in that form, any
// other value as it was given.
std::string InDataSetIdForm(const store::DbfField& field, const std::string& value);

}  // namespace zotool
