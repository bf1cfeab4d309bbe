/*
 * Small Wdbase field readers for the formula records.
 */
#include "formula/record_fields.h"

#include <vector>

#include "store/wdbase.h"

std::string ReadTrimmed(Wdbase* db, const char* field, int max_chars) {
    std::vector<char> buffer(max_chars + 1, '\0');
    if (!db->ReadString(field, buffer.data(), max_chars + 1, 1, 1)) return "";
    return buffer.data();
}

int ReadFlag(Wdbase* db, const char* field) {
    // Any field type other than 'L' is read as a number, and every nonzero value becomes 1.
    if (db->FieldType(field) == 'L') return db->ReadBool(field) ? 1 : 0;
    return db->ReadInt(field) != 0 ? 1 : 0;
}

bool OnRecord(Wdbase* db) { return db != nullptr && db->IsOpen() && !db->Eof(); }
