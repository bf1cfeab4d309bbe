#pragma once
// The layouts of the archive and history tables. Both are process-wide: the short-formula and
// wide-description switches and the widening a structure check makes last for the rest of the
// run, so tables created or upgraded later keep them.
#include "output/field_list.h"

FieldList& ArchiveFields();
// FORMULA 128 characters wide instead of 250.
void ArchiveUseShortFormula();

FieldList& HistoryFields();
// DATADESCR 128 characters wide instead of 32.
void HistoryUseWideDescription();
