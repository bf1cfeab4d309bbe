#pragma once
// How far a directory is a data set, by the tables present in it.
#include <string>

enum YTABLE_GDATATYPE {
    ZO_GDATATYPE_NONE = 0,       // no colorant table "CNTS.DBF" (or, checking fields, no valid one)
    ZO_GDATATYPE_COLORANTS = 1,  // colorants, but no parameter table "PARAM.DBF"
    ZO_GDATATYPE_SETTINGS = 2,   // colorants and parameters, but no products table "PRODUCTS.DBF"
    ZO_GDATATYPE_COMPLETE = 3,   // all three
};

// Classifies `dir` (trimmed; empty means the default data root). Each table counts only when the
// ones before it do. With `checkFields` each table is opened and must hold its fields: CNTS ID,
// CODE, DESCR and SPEC_W; PARAM KEY and VALUE; PRODUCTS ID, CODE, DESCR and PATH. Nothing is
// written: the tables are opened without their indexes.
YTABLE_GDATATYPE Zo_GetGDataType(std::string dir, bool checkFields);
