/*
 * Keeps INVENT's layout in a function-local static, built on the first call and shared, so a
 * widening made through one caller is seen by all; also formats ids as the id indexes key them.
 */
#include "inventory/inventory_tables.h"

#include <cstdio>

FieldList& InventoryFields() {
    static FieldList fields = {
        {"ID", 'C', 5, 0, 0},          {"BATCH_INDX", 'C', 5, 0, 0},  {"DATAID", 'C', 10, 0, 0},
        {"BATCH_NAME", 'C', 64, 0, 0}, {"FRM_ID", 'C', 5, 0, 0},      {"WEIGHTMODE", 'L', 1, 0, 0},
        {"CUR_Q", 'N', 11, 2, 0},      {"LOCATION_X", 'C', 64, 0, 0}, {"LOCATION_Y", 'C', 64, 0, 0},
        {"LOCATION_Z", 'C', 64, 0, 0}, {"QUALITY", 'C', 64, 0, 0},    {"COMMENT", 'C', 128, 0, 0},
        {"FRM_REFL", 'C', 128, 0, 0},  {"BARCODE", 'C', 128, 0, 0},   {"DATA_IN", 'D', 8, 0, 0},
        {"DATA_OUT", 'D', 8, 0, 0},    {"LAST_READ", 'D', 8, 0, 0},
    };
    return fields;
}

std::string InventoryIdText(long id) {
    char text[24];
    // Example: 42 becomes "   42", three blanks and then the digits.
    std::snprintf(text, sizeof text, "%5ld", id);
    return text;
}
