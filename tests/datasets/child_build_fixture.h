#pragma once
// The sample data set as the parent of a child, definitions written as files the way a person
// writes them, and readers of what a built child holds.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "datasets/gdata_child.h"
#include "datasets/gdata_selection.h"
#include "dictionary/dictionary_fixture.h"
#include "dictionary/table_set_ex.h"
#include "store/wdbase.h"
#include "tables/catalogue.h"

namespace child_build_test {

namespace fs = std::filesystem;

constexpr const char* kParent = "C:\\GDATA\\SAMPLE\\";
constexpr const char* kChild = "C:\\GDATA\\CHILD\\";

// A card line composed independently of the code under test.
inline std::string Card(const char* section, const char* table, const char* key, const std::string& value) {
    char head[64];
    std::snprintf(head, sizeof head, "%-8.8s%-8.8s%-2.2s%-9.9s", section, table, "", key);
    return head + value;
}

// The live records of a table file (host path), each as its fields' texts joined by "|".
inline std::vector<std::string> LiveRecords(const std::string& dir, const std::string& name) {
    Wdbase db;
    db.SetFiles(dir.c_str(), name.c_str(), 0, nullptr, nullptr);
    std::vector<std::string> records;
    if (!db.Open()) return {"<cannot be opened>"};
    for (db.Top(); !db.Eof(); db.Next()) {
        if (db.Deleted()) continue;
        std::string record;
        for (int field = 1; field <= db.FieldCount(); ++field) record += db.Read(field, 1, 1) + "|";
        records.push_back(record);
    }
    db.Close();
    return records;
}

// The values of `field` in the live records of a table of the directory `dir` (stored).
inline std::vector<int32_t> Ids(const std::string& dir, ZOSPEC spec, const char* field = "ID") {
    Wdbase db;
    db.SetFiles(dir.c_str(), ZoGetFileInfo(spec)->name, 0, nullptr, nullptr);
    std::vector<int32_t> ids;
    if (!db.Open()) return {-1};
    for (db.Top(); !db.Eof(); db.Next()) {
        if (!db.Deleted()) ids.push_back(db.ReadLong(field));
    }
    db.Close();
    return ids;
}

inline std::vector<int32_t> Without(std::vector<int32_t> ids, const std::vector<int32_t>& gone) {
    std::erase_if(ids, [&](int32_t id) { return std::find(gone.begin(), gone.end(), id) != gone.end(); });
    return ids;
}

// What a data-set tree holds: every table's live records (by its path below the tree, in lower
// case) and the description file. Index files and the order of records on disk are left out.
using TreeSignature = std::map<std::string, std::vector<std::string>>;
inline TreeSignature SignatureOf(const std::string& host) {
    TreeSignature signature;
    if (!fs::exists(host)) return signature;
    for (const auto& entry : fs::recursive_directory_iterator(host)) {
        std::string relative = fs::relative(entry.path(), host).string();
        for (char& c : relative) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        if (relative.size() > 4 && relative.substr(relative.size() - 4) == ".dbf") {
            signature[relative] =
                LiveRecords(entry.path().parent_path().string() + "/", entry.path().stem().string());
        } else if (relative == "fvers.dat") {
            signature[relative] = {dictionary_test::ReadHostFile(entry.path().string())};
        }
    }
    return signature;
}

// The first table (or file) in which two signatures differ, for failure messages.
inline std::string FirstDifference(const TreeSignature& a, const TreeSignature& b) {
    for (const auto& [path, records] : a) {
        const auto other = b.find(path);
        if (other == b.end()) return path + " only in the first";
        if (other->second != records) return path + " differs";
    }
    for (const auto& [path, records] : b) {
        if (a.find(path) == a.end()) return path + " only in the second";
    }
    return "none";
}

// A parent in kParent (written by the fixtures below) and definitions of its child.
class ChildFixture : public dictionary_test::WorkstationTest {
  protected:
    // Writes a definition of the sample's child with these rule cards (and, when given, its own
    // data id) and reads it into child_.
    bool Define(const std::vector<std::string>& rules, const std::string& ownId = "",
                const std::string& childDir = kChild) {
        const std::string file = ws_.root() + "/child.def";
        std::ofstream out(file, std::ios::trunc);
        out << Card("00000000", "", "DIR_FROM=", kParent) << "\n"
            << Card("00000000", "", "DIR_TO  =", childDir) << "\n"
            << Card("00000000", "", "GDT_DESC=", "1.00  Child of the sample") << "\n";
        if (!ownId.empty()) out << Card("00000000", "", "GDT_ID  =", ownId) << "\n";
        for (const std::string& rule : rules) out << rule << "\n";
        out.close();
        return child_.Read(file);
    }

    std::string ChildHost() const { return Host("C:\\GDATA\\CHILD"); }
    std::string ParentHost() const { return Host("C:\\GDATA\\SAMPLE"); }

    Zo_GDataChild child_;
};

// The sample data set as the parent.
class ChildBuildTest : public ChildFixture {
  protected:
    static constexpr int kFormulas = 6;

    void SetUp() override {
        sample::SampleOptions options;
        options.formulas_per_subproduct = kFormulas;
        std::string error;
        ASSERT_TRUE(sample::WriteSampleDataSet(kParent, dictionary_test::SourceTreeSamples(), options,
                                               nullptr, &summary_, &error))
            << error;
    }

    sample::SampleSummary summary_;
};

// A new data set holding colorants 1 to 4 (and no products) as the parent: small enough to fail a build at
// each of its system calls in turn.
class SmallParentTest : public ChildFixture {
  protected:
    void SetUp() override {
        CZotableEx tables;
        ASSERT_EQ(CreateGData(tables, kParent, "1.00  Small parent", nullptr, 0), ZO_GDATA_SELECTED);
        ASSERT_TRUE(tables.Create(Y_PRODUCTS));
        Wdbase* cnts = tables.Handle(Y_CNTS);
        ASSERT_TRUE(tables.Open(cnts));
        for (int32_t id = 1; id <= 4; ++id) {
            ASSERT_TRUE(cnts->AppendBlank() && cnts->WriteLong("ID", id) && cnts->WriteString("CODE", "C"));
        }
        tables.CloseAll();
    }
};

}  // namespace child_build_test
