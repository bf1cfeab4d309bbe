// `zotool table` inside the sample data set: the catalogue decides which index files belong to
// a table, so commands neither miss a table's indexes nor touch another table's.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "store/dbf/dbf_file.h"
#include "support/file_bytes.h"
#include "table_sample.h"

namespace {

using testing::HasSubstr;
using testing::Not;
using testing_support::ReadFile;
using testing_support::WriteFile;
using zotool_test::Outcome;
using zotool_test::Quoted;
using zotool_test::SampleDataSet;

struct OwnIndexes {
    const char* table;
    std::vector<const char*> indexes;  // in the catalogue's order
};

void PrintTo(const OwnIndexes& own, std::ostream* out) { *out << own.table; }

class TableDataSetIndexes : public testing::TestWithParam<OwnIndexes> {};

// Each index of the table is checked, and no other: "BASES" is not taken for BASESFRM's.
TEST_P(TableDataSetIndexes, VerifyChecksExactlyTheCataloguesIndexes) {
    SampleDataSet data;
    const std::string table = data.Find(GetParam().table);
    ASSERT_FALSE(table.empty());
    const Outcome run = data.Table("verify " + Quoted(table));
    EXPECT_EQ(run.status, 0) << run.out << data.Errors();
    for (const char* index : GetParam().indexes) {
        EXPECT_THAT(run.out, HasSubstr(std::string("ok    ") + index + ": ")) << index;
    }
    EXPECT_THAT(run.out, HasSubstr(std::to_string(GetParam().indexes.size()) + " index files, 0 wrong\n"));
}

INSTANTIATE_TEST_SUITE_P(
    Sample, TableDataSetIndexes,
    testing::Values(
        OwnIndexes{"COLORKEY.DBF",
                   {"CLR_ID.NTX", "CLR_KEY1.NTX", "CLR_KEY2.NTX", "CLR_KEY3.NTX", "CLR_KEYS.NTX"}},
        OwnIndexes{"BASES.DBF", {"BASES.NTX"}}, OwnIndexes{"BASESFRM.DBF", {"BASESFRM.NTX"}},
        OwnIndexes{"PRODUCTS.DBF", {"PRODUCTS.NTX"}}, OwnIndexes{"SUBPRODS.DBF", {"SUBPRODS.NTX"}},
        OwnIndexes{"RULER.DBF", {"RULER.NTX", "RUL_TPTR.NTX"}},
        OwnIndexes{"CNT_BLND.DBF", {"CNT_BLND.NTX", "CNT_BPTR.NTX"}},
        OwnIndexes{"TBLCODE.DBF", {"TBLCODE.NTX", "TBLID.NTX", "TBLBCODE.NTX"}},
        OwnIndexes{"NCSCORR.DBF", {"ORIGINAL.NTX"}}, OwnIndexes{"FRMHISTO.DBF", {"DATE.NTX"}},
        OwnIndexes{"CLRPRDS.DBF", {"CLRPRDS.NTX", "CLRS_IDS.NTX"}},
        OwnIndexes{"FRM.DBF", {"FRM.NTX", "FRM_KEY1.NTX", "FRM_KEY2.NTX", "FRM_KEY3.NTX", "FRM_NCS.NTX"}}),
    [](const testing::TestParamInfo<OwnIndexes>& info) {
        std::string name = info.param.table;
        return name.substr(0, name.find('.'));
    });

// The file `name` in the directory of `table`.
std::string Beside(const std::string& table, const std::string& name) {
    return (std::filesystem::path(table).parent_path() / name).string();
}

int32_t Records(const std::string& table) {
    store::DbfFile dbf;
    std::string error;
    return dbf.Open(table, true, &error) ? dbf.RecordCount() : -1;
}

// A product's directory holds its sub-product table alone; the data directory above it tells
// that it is a data set's, also when the table is named relative to where zotool runs.
TEST(TableDataSet, ProductLevelTableIsRecognisedFromItsOwnDirectory) {
    SampleDataSet data;
    const std::string subprods = data.Find("SUBPRODS.DBF");
    ASSERT_FALSE(subprods.empty());
    const Outcome run =
        data.TableIn(std::filesystem::path(subprods).parent_path().string(), "info SUBPRODS.DBF");
    EXPECT_EQ(run.status, 0) << run.out << data.Errors();
    EXPECT_THAT(run.out, HasSubstr("index files    1 (the data set's catalogue)\n  SUBPRODS.NTX"));
}

// Marks records `recnos` of the table deleted, byte by byte.
void DeleteRecords(const std::string& table, const std::vector<int>& recnos) {
    store::DbfFile dbf;
    std::string error;
    ASSERT_TRUE(dbf.Open(table, true, &error)) << error;
    std::string bytes = ReadFile(table);
    for (int recno : recnos) {
        bytes[static_cast<size_t>(dbf.Header().header_length + (recno - 1) * dbf.RecordLength())] = '*';
    }
    dbf.Close();
    WriteFile(table, bytes);
}

TEST(TableDataSet, PackRebuildsEveryColourKeyIndex) {
    SampleDataSet data;
    const std::string table = data.Find("COLORKEY.DBF");
    ASSERT_FALSE(table.empty());
    DeleteRecords(table, {1, 2, 5});
    const Outcome pack = data.Table("pack " + Quoted(table));
    EXPECT_EQ(pack.status, 0) << pack.out << data.Errors();
    EXPECT_THAT(pack.out, HasSubstr("pack: removed 3 records of COLORKEY.DBF"));
    EXPECT_THAT(pack.out, HasSubstr("rebuilt 5 indexes\n"));
    const Outcome verify = data.Table("verify " + Quoted(table));
    EXPECT_EQ(verify.status, 0) << verify.out << data.Errors();
    EXPECT_THAT(verify.out, HasSubstr("5 index files, 0 wrong"));
}

// BASESFRM.NTX indexes BASESFRM.DBF; a rebuild of BASES must leave it as it is.
TEST(TableDataSet, ReindexTouchesNoIndexOfAnotherTable) {
    SampleDataSet data;
    const std::string bases = data.Find("BASES.DBF");
    const std::string other = data.Find("BASESFRM.NTX");
    ASSERT_FALSE(other.empty());
    const std::string before = ReadFile(other);
    const Outcome run = data.Table("reindex " + Quoted(bases));
    EXPECT_EQ(run.status, 0) << run.out << data.Errors();
    EXPECT_EQ(run.out,
              "reindex: rebuilt 1 indexes of BASES.DBF (" + std::to_string(Records(bases)) + " records)\n");
    EXPECT_EQ(ReadFile(other), before);
    EXPECT_EQ(data.Table("verify " + Quoted(data.Find("BASESFRM.DBF"))).status, 0);
}

// Another table's index is named: nothing is read through it and nothing is written.
TEST(TableDataSet, AnotherTablesIndexIsRefused) {
    SampleDataSet data;
    const std::string frm = data.Find("FRM.DBF");
    const std::string products = data.Find("PRODUCTS.NTX");
    const std::string before = ReadFile(products);
    for (const char* command : {"dump", "verify", "reindex", "info"}) {
        const Outcome run =
            data.Table(std::string(command) + " " + Quoted(frm) + " --index " + Quoted(products));
        EXPECT_NE(run.status, 0) << command << run.out;
        EXPECT_THAT(data.Errors(), HasSubstr("is an index of PRODUCTS.DBF, not of FRM.DBF")) << command;
    }
    EXPECT_EQ(ReadFile(products), before);
}

// An index of the table rebuilt on a wrong key is no longer what the catalogue says it is:
// verify finds it, and reindex puts the catalogue's key back.
TEST(TableDataSet, IndexOnAnotherKeyIsFoundAndRepaired) {
    SampleDataSet data;
    const std::string frm = data.Find("FRM.DBF");
    const std::string key1 = Beside(frm, "FRM_KEY1.NTX");
    const std::string key2 = Beside(frm, "FRM_KEY2.NTX");
    WriteFile(key1, ReadFile(key2));
    const Outcome found = data.Table("verify " + Quoted(frm));
    EXPECT_EQ(found.status, 1) << found.out;
    EXPECT_THAT(found.out, HasSubstr("WRONG FRM_KEY1.NTX: key \"KEY2\", the catalogue's is \"KEY1\""));

    const Outcome repaired = data.Table("reindex " + Quoted(frm));
    EXPECT_EQ(repaired.status, 0) << repaired.out << data.Errors();
    EXPECT_THAT(repaired.out, HasSubstr("reindex: rebuilt 5 indexes of FRM.DBF (75 records)\n"));
    const Outcome verify = data.Table("verify " + Quoted(frm));
    EXPECT_EQ(verify.status, 0) << verify.out;
    EXPECT_THAT(verify.out, HasSubstr("ok    FRM_KEY1.NTX: 75 entries, key \"KEY1\""));
}

TEST(TableDataSet, MissingIndexFailsVerifyAndIsRebuilt) {
    SampleDataSet data;
    const std::string frm = data.Find("FRM.DBF");
    ASSERT_TRUE(std::filesystem::remove(Beside(frm, "FRM_NCS.NTX")));
    const Outcome found = data.Table("verify " + Quoted(frm));
    EXPECT_EQ(found.status, 1) << found.out;
    EXPECT_THAT(found.out, HasSubstr("WRONG FRM_NCS.NTX: "));
    EXPECT_EQ(data.Table("reindex " + Quoted(frm)).status, 0);
    EXPECT_EQ(data.Table("verify " + Quoted(frm)).status, 0);
}

// info lists the table's own indexes, not every index of the directory whose key compiles.
TEST(TableDataSet, InfoListsTheTablesOwnIndexes) {
    SampleDataSet data;
    const Outcome run = data.Table("info " + Quoted(data.Find("PRODUCTS.DBF")));
    EXPECT_EQ(run.status, 0) << run.out;
    EXPECT_THAT(run.out,
                HasSubstr("index files    1 (the data set's catalogue)\n  PRODUCTS.NTX   key \"ID\""));
    EXPECT_THAT(run.out, Not(HasSubstr("CNTS.NTX")));
}

}  // namespace
