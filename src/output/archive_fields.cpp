// The archive's layout, shared with the leftover-batch formula tables.
#include "output/hformula_fields.h"

// Built once, on the first call, as a function-local static. Every caller gets the same list, so a
// change made through it, such as ArchiveUseShortFormula's, holds for all later users. Types are
// dBase-style letters: C text, N numeric (FILL_QC is 11 wide with 4 decimals), L logical and D
// date; the fifth value is 0 in every entry.
FieldList& ArchiveFields() {
    static FieldList fields = {
        {"ID", 'C', 5, 0, 0},          {"CUS_ID", 'C', 5, 0, 0},     {"DATAID", 'C', 10, 0, 0},
        {"PROD_ID", 'C', 5, 0, 0},     {"SUBP_ID", 'C', 5, 0, 0},    {"UNIT", 'N', 8, 3, 0},
        {"FRACTION", 'N', 8, 3, 0},    {"WEIGHTMODE", 'L', 1, 0, 0}, {"KEY1", 'C', 24, 0, 0},
        {"KEY2", 'C', 24, 0, 0},       {"KEY3", 'C', 24, 0, 0},      {"NCS", 'C', 8, 0, 0},
        {"COMMENT", 'C', 24, 0, 0},    {"BASE_ID", 'C', 5, 0, 0},    {"FILL_QC", 'N', 11, 4, 0},
        {"FILL_WC", 'N', 11, 4, 0},    {"CAN_ID", 'C', 5, 0, 0},     {"CAN_WEIGHT", 'L', 1, 0, 0},
        {"NOM_Q0", 'N', 9, 3, 0},      {"FORMULA", 'C', 250, 0, 0},  {"PART", 'N', 1, 0, 0},
        {"UNDCOAT_ID", 'C', 5, 0, 0},  {"SPROC_ID", 'C', 5, 0, 0},   {"SUBSTR_ID", 'C', 5, 0, 0},
        {"FRM_REFL", 'C', 128, 0, 0},  {"X_02", 'N', 6, 2, 0},       {"Y_02", 'N', 6, 2, 0},
        {"Z_02", 'N', 6, 2, 0},        {"X_10", 'N', 6, 2, 0},       {"Y_10", 'N', 6, 2, 0},
        {"Z_10", 'N', 6, 2, 0},        {"DATA1", 'D', 8, 0, 0},      {"DATA2", 'D', 8, 0, 0},
        {"FRM_BASEID", 'C', 5, 0, 0},  {"FRM_BASE", 'C', 128, 0, 0}, {"BAS_WEIGHT", 'L', 1, 0, 0},
        {"BASFILLQ", 'N', 11, 4, 0},   {"BASFILLW", 'N', 11, 4, 0},  {"BASSPEC_W", 'N', 7, 2, 0},
        {"CUSCAN_DES", 'C', 24, 0, 0}, {"CUS_NAME", 'C', 41, 0, 0},  {"BUILDING", 'C', 15, 0, 0},
        {"CUS_ADR", 'C', 90, 0, 0},
    };
    return fields;
}

// Shrinks FORMULA from 250 to 128 characters in the shared list for the rest of the process, since
// nothing here sets it back; it must run before a table is created or checked with this layout.
void ArchiveUseShortFormula() { ArchiveFields().SetLength("FORMULA", 128); }
