// `zotool table load` into a table of a data set writes record ids as the data set holds them,
// right-aligned in their five characters, so that they are found the way the library seeks
// them; outside a data set a value is stored as given.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <utility>

#include "store/wdbase.h"
#include "support/file_bytes.h"
#include "table_sample.h"
#include "tables/catalogue.h"

namespace {

using testing::HasSubstr;
using testing_support::WriteFile;
using zotool_test::Outcome;
using zotool_test::Quoted;
using zotool_test::SampleDataSet;

// The bounds of the value of "ID" in a line of `table dump --json`.
std::pair<size_t, size_t> IdValue(const std::string& line) {
    const size_t start = line.find("\"ID\":\"");
    if (start == std::string::npos) return {std::string::npos, 0};
    const size_t value = start + 6;
    return {value, line.find('"', value) - value};
}

// A can like the table's first, with the id `id` as a person types it.
std::string CanWithId(const SampleDataSet& data, const std::string& table, const std::string& id) {
    std::string line = data.Table("dump --json " + Quoted(table) + " | head -n 1").out;
    const auto [at, length] = IdValue(line);
    return at == std::string::npos ? "(no ID)" : line.replace(at, length, id);
}

std::string LastRawId(const SampleDataSet& data, const std::string& table) {
    const std::string line = data.Table("dump --json --raw " + Quoted(table) + " | tail -n 1").out;
    const auto [at, length] = IdValue(line);
    return at == std::string::npos ? "(no ID)" : line.substr(at, length);
}

TEST(TableLoadInADataSet, WritesIdsRightAligned) {
    SampleDataSet data;
    const std::string cans = data.Find("CANS.DBF");
    ASSERT_FALSE(cans.empty());
    WriteFile(data.Temp().File("can"), CanWithId(data, cans, "77"));
    const Outcome load = data.Table("load --json " + Quoted(cans) + " < " + Quoted(data.Temp().File("can")));
    ASSERT_EQ(load.status, 0) << load.out << data.Errors();
    EXPECT_EQ(LastRawId(data, cans), "   77");
    const Outcome verify = data.Table("verify " + Quoted(cans));
    EXPECT_EQ(verify.status, 0) << verify.out;
    // Found as the library seeks a can: "%5ld" on the table's first index.
    Wdbase db;
    ASSERT_TRUE(db.SetFiles(ZoGetFileInfo(Y_CANS)) &&
                db.SetPath(std::filesystem::path(cans).parent_path().c_str()));
    ASSERT_TRUE(db.Open() && db.SelectIdx(1));
    EXPECT_EQ(db.Seek("   77"), 1);
    db.Close();

    // Not an integer, or too wide: as given, and refused when it does not fit.
    WriteFile(data.Temp().File("can"), CanWithId(data, cans, "A7"));
    ASSERT_EQ(data.Table("load --json " + Quoted(cans) + " < " + Quoted(data.Temp().File("can"))).status, 0);
    EXPECT_EQ(LastRawId(data, cans), "A7   ");
    WriteFile(data.Temp().File("can"), CanWithId(data, cans, "123456"));
    EXPECT_EQ(data.Table("load --json " + Quoted(cans) + " < " + Quoted(data.Temp().File("can"))).status, 1);
    EXPECT_THAT(data.Errors(), HasSubstr("ID \"123456\" is longer than the field's 5 characters"));
}

TEST(TableLoadInADataSet, OutsideOneIdsStayAsGiven) {
    SampleDataSet data;
    const std::string alone = data.Temp().File("alone");
    std::filesystem::create_directory(alone);
    const std::string cans = alone + "/CANS.DBF";
    std::filesystem::copy_file(data.Find("CANS.DBF"), cans);
    WriteFile(data.Temp().File("can"), CanWithId(data, cans, "77"));
    const Outcome load = data.Table("load --json " + Quoted(cans) + " < " + Quoted(data.Temp().File("can")));
    ASSERT_EQ(load.status, 0) << load.out << data.Errors();
    EXPECT_EQ(LastRawId(data, cans), "77   ");
}

}  // namespace
