#pragma once
// Writing the sample data set: its readable sources (CSV per table, the settings, the
// description line, the colour families) become a data set of real tables, created from the
// structure dictionary through the extended table set, with the formulas generated per
// sub-product, and registered in DATACTL.
#include <cstdint>
#include <map>
#include <string>

namespace platform {
class ProgressSink;
}  // namespace platform

namespace sample {

// Source file name ("products.csv", "FVERS.DAT", ...) -> content.
using SampleSources = std::map<std::string, std::string>;

struct SampleOptions {
    int formulas_per_subproduct = 75;
    uint64_t seed = 20261212;
    bool register_in_datactl = true;
};

struct SampleSummary {
    std::string data_dir;  // with its trailing separator
    uint32_t data_id = 0;
    std::string description;
    int products = 0, subproducts = 0, colorants = 0, bases = 0, cans = 0, formulas = 0;
};

// Writes the data set into `dir` (a stored path; created when missing). Refuses a directory
// that already holds a data set (a colorant table). False with a reason on any failure.
bool WriteSampleDataSet(const std::string& dir, const SampleSources& sources, const SampleOptions& options,
                        platform::ProgressSink* progress, SampleSummary* summary, std::string* error);

}  // namespace sample
