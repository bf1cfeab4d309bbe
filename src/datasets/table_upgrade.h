#pragma once
// The upgrade pass of a selection: every table of the data set (data, product and sub-product
// directories) brought to the dictionary's structure, keeping its records, then patched
// where older releases stored records differently. A table is replaced whole (structure copy),
// so a pass stopped anywhere leaves each table old or new, and the next pass finishes the rest.
#include "platform/progress.h"

class CZotableEx;
class ProblemLog;

// Upgrades the tables of the data set selected in `tables`; `decision` 16 limits the count of
// tables shown on the bar to three directory levels. What fails, and what each converted table's
// fields became, is noted in `log`. All tables
// are closed afterwards. True when every table has the dictionary's structure (records a patch
// left as they were are only logged).
bool UpgradeGDataTables(CZotableEx& tables, int decision, platform::ProgressSink* progress, ProblemLog& log);
