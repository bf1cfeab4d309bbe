#pragma once
// Making a directory the current data set of an extended table set: selecting an existing data
// set (checked once per program version, its tables upgraded to the dictionary's structure) and
// creating a new one.
//
// These work on a CZotableEx rather than being its members: they run the data-set tree check
// and the upgrade, which sit above the table set.
#include <string>

#include "platform/progress.h"

class CZotableEx;
class ProblemLog;

// Results of CreateGData and SelectGData.
enum : int {
    ZO_GDATA_SELECTED = 1,
    ZO_GDATA_BAD_DIR = -1,       // the directory is missing or invalid, or cannot be created
    ZO_GDATA_NO_DATAID = -2,     // the data set has no data id
    ZO_GDATA_NO_SETTINGS = -3,   // the settings (or colorant) table is missing or cannot be opened
    ZO_GDATA_NOT_UPGRADED = -4,  // a table could not be brought to the dictionary's structure (see the log)
};

// Selects the data set in `dir` (trimmed; empty: the default data root): the table set gets
// its directory and data id; with `checkFlags` bit 0 (or, for 0, when the data set was last
// checked by another program or version) the tree check runs first, with bit 1 for its
// directory step and bit 2 for tracing its findings; then every table is upgraded. The check is
// recorded in the CHECK_INFO setting. The progress sink may be null. On failure the table set
// is left with no data set. What the upgrade changed and could not do goes to the upgrade log
// and, when `noted` is given, to it as well.
int SelectGData(CZotableEx& tables, std::string dir, platform::ProgressSink* progress, int checkFlags,
                ProblemLog* noted = nullptr);

// Creates a data set in `dir`, an absolute drive path ("C:\GDATA\07") or host path: the
// directory, its colorant and settings tables (existing ones are kept), a new data id and the
// code page when none is stored; then selects it and writes `descrLine` as its description.
int CreateGData(CZotableEx& tables, std::string dir, const std::string& descrLine,
                platform::ProgressSink* progress, int checkFlags, ProblemLog* noted = nullptr);
