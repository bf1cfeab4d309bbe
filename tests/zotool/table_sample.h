#pragma once
// Fixtures of the `zotool table` tests: the sample data set, written by `zotool sample` once per
// test program and copied afresh for each test, since the commands under test change files.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "support/file_bytes.h"
#include "support/temp_dir.h"
#include "zotool_run.h"

namespace zotool_test {

inline std::string Quoted(const std::string& path) { return "'" + path + "'"; }

class SampleDataSet {
  public:
    SampleDataSet() {
        std::filesystem::copy(Original(), dir_.File("data"), std::filesystem::copy_options::recursive);
    }

    // The first file called `name` anywhere in the data set (FRM.DBF lies in each sub-product's
    // directory), "" when there is none.
    std::string Find(const std::string& name) const {
        for (const auto& entry : std::filesystem::recursive_directory_iterator(dir_.File("data"))) {
            if (entry.path().filename() == name) return entry.path().string();
        }
        return "";
    }
    std::string Dir() const { return dir_.File("data"); }
    const testing_support::TempDir& Temp() const { return dir_; }

    // `zotool table <arguments>` with standard error written to a file of its own (Errors()).
    Outcome Table(const std::string& arguments) const {
        return Zotool("table " + arguments + " 2>" + Quoted(dir_.File("err")),
                      "ZO_ROOT=" + Quoted(dir_.path()));
    }
    // The same, run in the directory `dir`.
    Outcome TableIn(const std::string& dir, const std::string& arguments) const {
        return Zotool("table " + arguments + " 2>" + Quoted(dir_.File("err")),
                      "cd " + Quoted(dir) + " && ZO_ROOT=" + Quoted(dir_.path()));
    }
    std::string Errors() const { return testing_support::ReadFile(dir_.File("err")); }

  private:
    static const std::string& Original() {
        static testing_support::TempDir root;
        static const std::string written = [] {
            const Outcome run =
                Zotool("sample --no-register " + Quoted(root.File("data")), "ZO_ROOT=" + Quoted(root.path()));
            EXPECT_EQ(run.status, 0) << run.out;
            return root.File("data");
        }();
        return written;
    }

    testing_support::TempDir dir_;
};

}  // namespace zotool_test
