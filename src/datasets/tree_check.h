#pragma once
// The check of a data set's directory tree: its product and sub-product directories against the
// products and sub-products tables, and the files in each of those directories.
#include <string>
#include <vector>

#include "platform/progress.h"

// Checks the data set at `dir` (trimmed; empty means the default data root). Three steps:
// 1. with `checkTree`: reports directories of the tree that no product or sub-product names, and
//    products and sub-products whose PATH is refused (a missing directory is only shown: the
//    next step makes it);
// 2. always: creates the missing product and sub-product directories, showing each product and
//    sub-product ("%s" / "%s : %s", a created one followed by " *");
// 3. with `checkFiles`: reports files in the data, product and sub-product directories that are
//    neither the data set's own files, tables (".DBF") nor their indexes.
// Nothing is ever deleted. What the steps report goes to the progress sink as text, and with
// `traceFindings` to the trace channel as well; the findings, and the directories created, also
// go to `findings` one line each when it is given.
// Result: 1 when `dir` holds no data set (fewer than the colorant and parameter tables), 2 when
// the first step found something, 4 when the third did, else 0. The sink (may be null) gets the
// bar reset at the start and full at the end in every case.
int Zo_GDataTreeCheck(std::string dir, platform::ProgressSink* progress, bool traceFindings, bool checkTree,
                      bool checkFiles, std::vector<std::string>* findings = nullptr);
