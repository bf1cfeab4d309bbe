// The history table's layout: one record per dispensing.
#include "output/hformula_fields.h"

FieldList& HistoryFields() {
    // A function-local static, so the layout is built on first use and every caller shares it, and
    // a SetLength on it lasts for the rest of the run. The FieldList constructor appends the empty
    // terminating entry.
    static FieldList fields = {
        {"CLRID", 'C', 5, 0, 0},       {"CUS_ID", 'C', 5, 0, 0},     {"DISP_ID", 'C', 5, 0, 0},
        {"DATAID", 'C', 10, 0, 0},     {"DATADESCR", 'C', 32, 0, 0}, {"FRM", 'C', 128, 0, 0},
        {"DATAVER", 'N', 6, 2, 0},     {"PRDID", 'C', 5, 0, 0},      {"SPDID", 'C', 5, 0, 0},
        {"UNIT", 'N', 8, 3, 0},        {"FRACTION", 'N', 8, 3, 0},   {"WEIGHTMODE", 'L', 1, 0, 0},
        {"CLRDESCR", 'C', 100, 0, 0},  {"BASID", 'C', 5, 0, 0},      {"BAS_FQ", 'N', 11, 4, 0},
        {"BAS_FW", 'N', 11, 4, 0},     {"CANID", 'C', 5, 0, 0},      {"NOM_Q0", 'N', 9, 3, 0},
        {"CAN_WEIGH0", 'L', 1, 0, 0},  {"NOM_Q", 'N', 9, 3, 0},      {"CAN_WEIGHT", 'L', 1, 0, 0},
        {"LOTID", 'C', 24, 0, 0},      {"NDISP", 'N', 5, 0, 0},      {"DATA", 'D', 8, 0, 0},
        {"TIME", 'C', 8, 0, 0},        {"FRM_BASEID", 'C', 5, 0, 0}, {"FRM_BASE", 'C', 128, 0, 0},
        {"BAS_WEIGHT", 'L', 1, 0, 0},  {"BASFILLQ", 'N', 11, 4, 0},  {"BASFILLW", 'N', 11, 4, 0},
        {"BASSPEC_W", 'N', 7, 2, 0},   {"FRM_REFL", 'C', 128, 0, 0}, {"CUSCAN_DES", 'C', 24, 0, 0},
        {"DSP_WEIGHT", 'N', 12, 0, 0}, {"IS_PURGE", 'L', 1, 0, 0},
    };
    return fields;
}

// Changes only this in-memory layout from 32 to 128 characters; a table file keeps its own width
// until it is created or upgraded with this layout.
void HistoryUseWideDescription() { HistoryFields().SetLength("DATADESCR", 128); }
