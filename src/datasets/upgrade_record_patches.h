#pragma once
// Record patches of the upgrade, made after a table has its dictionary structure. Each is
// idempotent: a patch interrupted half-way is finished by the next upgrade.
#include <string>

#include "tables/catalogue.h"

class Wdbase;

// Whether the table `spec` has a record patch.
bool HasRecordPatch(ZOSPEC spec);

// Patches the open table `db` of kind `spec`:
// - PARAM: the settings BLEND_L and BLEND_S written as a list of four items ("ABC,12,X,34")
//   become the fixed-width text "%-3.3s%3d%1c%4d" ("ABC 12X  34");
// - SINGLEKS, SUBSTR, SINGLEBL: a blank CM_TYPE becomes "C".
// False, with `problem` saying why, when a record could not be written or a list is no list of
// that form (left as it is).
bool PatchRecords(ZOSPEC spec, Wdbase& db, std::string* problem);
