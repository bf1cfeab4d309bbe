#pragma once
// The two tables of the leftover inventory, side by side in one directory: INVENT (one record per
// batch) and FRMINV (one record per stored formula, in the archive's layout).
#include <string>

#include "output/field_list.h"

// The layout of INVENT, process-wide like the archive's: a stored table whose text fields are
// wider widens it for the rest of the run.
FieldList& InventoryFields();

constexpr const char* kInventTable = "INVENT";
constexpr const char* kInventIndexNames[] = {"INVENT", "FRMIDINV"};
constexpr const char* kInventIndexKeys[] = {"ID", "FRM_ID"};
constexpr int kInventById = 1;
constexpr int kInventByFormula = 2;

constexpr const char* kFrmInvTable = "FRMINV";
constexpr const char* kFrmInvIndexNames[] = {"FRMINV"};
constexpr const char* kFrmInvIndexKeys[] = {"ID"};
constexpr int kFrmInvById = 1;

// Ids are five-character text fields, right-aligned so that the index orders them as numbers.
constexpr long kInventoryMaxId = 99999;

// An id as the id fields hold it and their indexes are sought with ("%5ld").
std::string InventoryIdText(long id);
