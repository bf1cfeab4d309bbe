#pragma once
// Record-level helpers shared by the functions that read DATACTL.
#include <cstdint>
#include <set>
#include <string>

class Wdbase;

// Binds `db` to DATACTL and opens it; false when the table cannot be opened.
bool OpenDatactl(Wdbase& db);

// The key and stored form of a data id: "%10lu".
std::string DataIdText(uint32_t id);

// An id field of the current record (DATAID, ABS_DATAID) as a number; 0 when blank or not a
// number.
uint32_t ReadDataId(Wdbase& db, const char* field);

// Every DATAID DATACTL holds, deleted records included: an id once given stays tied to that data
// set's history and settings, so it is not handed out again. Empty when there is no table.
std::set<uint32_t> RegisteredDataIds();

// `wanted` when it is not 0 and not in `taken`; else one more than the highest taken id, or the
// lowest free one when the highest is the largest id there is.
uint32_t FreeDataId(const std::set<uint32_t>& taken, uint32_t wanted);

// The DATAID of the live record whose PATH leads to the same place on disk as the directory
// `dir`; 0 when none does.
uint32_t DataIdOfDirectory(const std::string& dir);
