#pragma once
// Small reads from the tables that the job's resolution shares.
#include <cstdint>
#include <string>

class CZotable;
class Wdbase;

namespace job_tables {

// A DESCR-like field without surrounding blanks and line breaks, at most `max_chars` long.
std::string ReadName(Wdbase* table, const char* field, int max_chars);

// Positions the product table on `prdId` and the sub-product table on `spdId` (tables of the
// product and sub-product levels are closed first, since they follow these records). A table
// whose record is missing is closed again. True when both were found.
bool SelectPrdSpd(CZotable& tables, int32_t prdId, int32_t spdId);

// The 16 reflectance values (R_400 ... R_700, in percent) of colour `colourId` from Y_FRM_REFL,
// as fractions. False when the table or the record is missing.
bool ReadReflectance(CZotable& tables, int32_t colourId, double values[16]);

}  // namespace job_tables
