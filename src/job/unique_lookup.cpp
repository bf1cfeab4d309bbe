/*
 * Finds one record by text by scanning the whole table in record order, once per field, with a
 * trimmed, case-blind comparison. Zo_UniqueLookupByText switches to index 0 and then tries DESCR
 * before CODE. UniqueMatch counts the hits and returns a record number only for a single hit.
 */
#include "job/unique_lookup.h"

#include <strings.h>

#include "common/zo_text.h"
#include "store/wdbase.h"

namespace {

// Blank field values never match, because the value is checked for emptiness after trimming.
bool SameText(std::string value, const std::string& text) {
    Zo_StringTrim(&value, " ");
    return !value.empty() && value.size() == text.size() && strcasecmp(value.c_str(), text.c_str()) == 0;
}

int32_t UniqueMatch(Wdbase* table, const char* field, const std::string& text) {
    // A table without the field yields 0, with no scan.
    if (table->FieldNo(field) < 1) return 0;
    int matches = 0;
    int32_t last = 0;
    for (int ok = table->Top(); ok && !table->Eof(); ok = table->Next()) {
        if (!SameText(table->Read(field, 0, 1), text)) continue;
        ++matches;
        last = table->RecNo();
    }
    // When two or more records match, the cursor is still left on the last one, though 0 is
    // returned.
    if (last > 0) table->Goto(last);
    return matches == 1 ? last : 0;
}

}  // namespace

int32_t Zo_UniqueLookupByText(Wdbase* table, const std::string& text) {
    if (table == nullptr || !table->IsOpen() || text.empty()) return 0;
    table->SelectIdx(0);
    for (const char* field : {"DESCR", "CODE"}) {
        if (const int32_t recno = UniqueMatch(table, field, text)) return recno;
    }
    return 0;
}
