#pragma once
// Finding a record by its text when no id is given: the one record whose DESCR, or failing
// that whose CODE, equals the text without regard to case.
#include <cstdint>
#include <string>

class Wdbase;

// Scans the open table in record order, first on DESCR, then on CODE; a field counts when its
// value without surrounding blanks is not empty and equals `text` ignoring case. The record
// number of the only match of a field, or 0 when neither field has exactly one. The table is
// left on the last match seen.
int32_t Zo_UniqueLookupByText(Wdbase* table, const std::string& text);
