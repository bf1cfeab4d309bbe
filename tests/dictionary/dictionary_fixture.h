#pragma once
// Fixtures of the dictionary tests: a workstation in a temporary directory (drive C: and the
// local directory inside it), the structure dictionary of the source tree, and the sample data
// set written from its sources.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "sample/sample_data_set.h"
#include "support/dataset_builder.h"
#include "support/scoped_env.h"

namespace dictionary_test {

inline std::string ReadHostFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

inline sample::SampleSources SourceTreeSamples() {
    sample::SampleSources sources;
    for (const auto& entry :
         std::filesystem::directory_iterator(std::string(ZO_SOURCE_DIR) + "/data/sample")) {
        sources[entry.path().filename().string()] = ReadHostFile(entry.path().string());
    }
    return sources;
}

class WorkstationTest : public ::testing::Test {
  protected:
    std::string Host(const std::string& stored) const { return ws_.Host(stored); }

    testing_support::ScopedWorkstation ws_;
    testing_support::ScopedEnv appdir_{"ZO_APPDIR", std::string(ZO_SOURCE_DIR) + "/data/"};
};

// The sample data set in C:\GDATA\SAMPLE\, registered in DATACTL, 12 formulas per sub-product.
class SampleTest : public WorkstationTest {
  protected:
    static constexpr const char* kDir = "C:\\GDATA\\SAMPLE\\";
    static constexpr int kFormulas = 12;

    void SetUp() override {
        sample::SampleOptions options;
        options.formulas_per_subproduct = kFormulas;
        std::string error;
        ASSERT_TRUE(
            sample::WriteSampleDataSet(kDir, SourceTreeSamples(), options, nullptr, &summary_, &error))
            << error;
    }

    sample::SampleSummary summary_;
};

}  // namespace dictionary_test
