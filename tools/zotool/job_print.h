#pragma once
// How zotool shows a tinting job to a person: what goes into the can as a small aligned table,
// and the job's picture written as an SVG file.
#include <string>

#include "output/job_summary.h"

namespace zotool {

// Product, colour, base and can, then one row per colorant (code, name, amount with its unit)
// and the total, on standard output.
void PrintJobTable(const JobSummary& summary);

// Writes the picture of the job to `path` (a host path), replacing an earlier picture there.
// Refuses a directory and a file that is not an SVG picture. False with a reason.
bool WriteJobPicture(const JobSummary& summary, const std::string& path, std::string* error);

}  // namespace zotool
