#pragma once
// Record-level helpers shared by the functions that read DATACTL.
#include <cstdint>
#include <string>

class Wdbase;

// Binds `db` to DATACTL and opens it; false when the table cannot be opened.
bool OpenDatactl(Wdbase& db);

// The key and stored form of a data id: "%10lu".
std::string DataIdText(uint32_t id);

// An id field of the current record (DATAID, ABS_DATAID) as a number; 0 when blank or not a
// number.
uint32_t ReadDataId(Wdbase& db, const char* field);
