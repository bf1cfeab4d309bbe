#pragma once
// What a structure conversion will do to one table: which existing field feeds each field of
// the dictionary's structure, which fields are added, changed or renamed, and which fields of
// the table the dictionary does not list (a shop's own, kept after the dictionary's fields).
#include <string>
#include <vector>

#include "store/wdbase.h"

struct YTABLE;
struct YTABLE_RENAMEFIELD;

struct ConversionPlan {
    // The new structure: the dictionary's fields, then the table's own; ended by an empty entry.
    std::vector<WDBASE_FIELD> target;
    // Parallel to `target`: the existing field feeding it (its number in `reserved`), or an
    // empty entry for a new field.
    std::vector<WDBASE_FIELD> source;
    // One line per field added ("INSERT"), changed or renamed ("CHANGE") or kept ("KEEP").
    std::vector<std::string> log;
    int dictionaryCount = 0;  // the first fields of `target` that the dictionary lists
    bool needed = false;      // the table must be copied into the new structure
    // Not empty when the table is refused: it shares no key field with the dictionary's
    // structure, so it is some other table stored under this name and must not be converted.
    std::string refusal;
};

// Plans the conversion of the open `table` to the dictionary fields `dictionary` (ended by an
// empty entry) of the catalogue table `entry`. With `exactLength` clear, a field longer than
// the dictionary says keeps its length.
ConversionPlan PlanConversion(const Wdbase& table, const WDBASE_FIELD* dictionary, const YTABLE& entry,
                              const YTABLE_RENAMEFIELD* renames, bool exactLength);
