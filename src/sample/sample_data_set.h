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

// Formula ids are five-character fields, so a sub-product holds at most 99999 formulas.
constexpr int kMaxFormulasPerSubproduct = 99999;

struct SampleOptions {
    int formulas_per_subproduct = 75;  // 0 to kMaxFormulasPerSubproduct
    uint64_t seed = 20261212;
    bool register_in_datactl = true;
    // The data set's id: 0 takes the sources' own id when DATACTL has not given it to a data set
    // yet, else the next free one; any other id is refused when DATACTL has given it already.
    uint32_t data_id = 0;
};

struct SampleSummary {
    std::string data_dir;  // with its trailing separator
    uint32_t data_id = 0;
    uint32_t source_data_id = 0;  // the id the sources give; data_id differs when it was taken
    std::string description;
    int products = 0, subproducts = 0, colorants = 0, bases = 0, cans = 0, formulas = 0;
};

// Writes the data set into `dir` (a stored path; created when missing). Refuses a directory
// that already holds a data set (a colorant table), a formula count out of range and a data id
// already given, before writing anything. False with a reason on any failure.
bool WriteSampleDataSet(const std::string& dir, const SampleSources& sources, const SampleOptions& options,
                        platform::ProgressSink* progress, SampleSummary* summary, std::string* error);

}  // namespace sample
