/*
 * Tests the DATACTL table kept at C:\LOCAL\DATACTL.DBF. They cover path lookups, absolute ids and
 * their cache, families, the default data id, duplicate, server and slave-id queries, how
 * Zo_CheckDatactl creates, upgrades and first fills the table from scanned roots, and how
 * Zo_UpdateDatactl appends, updates and revives records. The fixture sends platform trace messages
 * into g_traced so tests can check what was reported. WriteDatactl writes raw records through
 * Wdbase, the way another program might have left them. Every test starts by clearing the
 * absolute-id cache, because that cache is not tied to the workstation.
 */
#include "registry/datactl.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/host_path.h"
#include "platform/trace.h"
#include "registry/locations.h"
#include "registry/ne_registry.h"
#include "registry/slave_ids.h"
#include "store/wdbase.h"
#include "support/dataset_builder.h"
#include "support/scoped_env.h"

namespace {

namespace fs = std::filesystem;
using testing_support::DatasetBuilder;
using testing_support::ScopedWorkstation;

// Global because the trace callback is a plain function; Collect ignores the level and the user
// pointer.
std::vector<std::string> g_traced;
void Collect(const char* text, int, void*) { g_traced.emplace_back(text); }

// One raw DATACTL record as text. data_id is right-aligned in ten characters, the width of the
// DATAID field, and deleted marks the record deleted after its fields are written.
struct Record {
    const char* data_id;
    const char* path;
    const char* disp_id = "";
    const char* abs_id = "";
    bool deleted = false;
    const char* server = "";
};

class DatactlTest : public ::testing::Test {
  protected:
    void SetUp() override {
        Zo_GetAbsDataId(0);  // forget the last answer of another test's DATACTL
        g_traced.clear();
        platform::SetTraceCallback(Collect, nullptr);
    }
    void TearDown() override { platform::SetTraceCallback(nullptr, nullptr); }

    // Writes DATACTL with exactly these records, as another program might have left it.
    void WriteDatactl(const std::vector<Record>& records) {
        // Creates the table without scanning any roots, so the table holds only the records
        // appended below.
        Zo_CheckDatactl(false, nullptr);
        Wdbase db;
        ASSERT_TRUE(Zo_SetDatactlDbHandle(&db));
        ASSERT_TRUE(db.Open());
        for (const Record& r : records) {
            ASSERT_TRUE(db.AppendBlank());
            db.WriteString("DATAID", r.data_id);
            db.WriteString("PATH", r.path);
            db.WriteString("DISP_ID", r.disp_id);
            db.WriteString("ABS_DATAID", r.abs_id);
            db.WriteString("SERVER_ID", r.server);
            // Every record carries the same password value so ThePasswordNeverReachesTheTrace can
            // search the trace for it.
            db.WriteString("PASSWORD", "s3cr3t-pw");
            if (r.deleted) db.Delete();
        }
        db.Close();
    }

    // Both outputs start as "junk", so the returned path shows exactly what Zo_DataPath wrote for
    // each result code.
    std::string DataPath(uint32_t id, int expected_result, std::string* descr = nullptr) {
        std::string path = "junk";
        std::string description = "junk";
        EXPECT_EQ(Zo_DataPath(id, path, description), expected_result) << id;
        if (descr != nullptr) *descr = description;
        return path;
    }

    ScopedWorkstation ws_;
};

TEST_F(DatactlTest, WithoutATableEveryLookupAnswersNothing) {
    // With no table the result is 0 and the path falls back to the default root, not to an empty
    // string.
    EXPECT_EQ(DataPath(0, 0), "c:\\gdata\\");
    EXPECT_EQ(DataPath(1, 0), "c:\\gdata\\");
    EXPECT_EQ(Zo_GetAbsDataId(4), 4u);
    EXPECT_EQ(Zo_GetDataIdListFamily(4, nullptr), 0);
    EXPECT_EQ(Zo_GetDefaultGDataId(), 0u);
    EXPECT_EQ(Zo_GetGDataIdForGDataPath(), 0u);
    EXPECT_EQ(Zo_CheckDatactlForMultipleIds(0), 0);
    EXPECT_EQ(Zo_CheckDatactlForServerData(0), 0);
    EXPECT_EQ(Zo_SlaveId(1), 0);
    std::vector<uint32_t> slaves;
    EXPECT_EQ(Zo_SlaveListId(1, &slaves), 0);
    EXPECT_EQ(Zo_DataIdFromSlaveId(1), 0);
    // Exactly three trace messages carry the could-not-open text.
    EXPECT_EQ(std::count(g_traced.begin(), g_traced.end(), "\nZo_SlaveId: Could not open DataCtl."), 3);
    // None of these lookups created the table.
    EXPECT_FALSE(fs::exists(ws_.Host("C:\\LOCAL\\DATACTL.DBF")));
}

TEST_F(DatactlTest, AnUnreadableTableAnswersNothingAndStaysAsItWas) {
    fs::create_directories(ws_.root() + "/c/LOCAL");
    const std::string file = ws_.root() + "/c/LOCAL/DATACTL.DBF";
    // An 18-character file that is not a table.
    std::ofstream(file) << "not a table at all";
    EXPECT_EQ(DataPath(1, 0), "c:\\gdata\\");
    EXPECT_EQ(Zo_UpdateDatactl(1, 0, "C:\\A\\", ""), 0);
    Zo_CheckDatactl(true, nullptr);
    EXPECT_EQ(Zo_GetDefaultGDataId(), 0u);
    EXPECT_EQ(Zo_GetDataIdListFamily(1, nullptr), 0);
    EXPECT_EQ(Zo_SlaveId(1), 0);
    // Neither the update nor the scan rewrote the file: it still holds its original 18 bytes.
    EXPECT_EQ(fs::file_size(file), 18u);
}

TEST_F(DatactlTest, DataPathTrimsAndEndsWithOneBackslash) {
    WriteDatactl({{"         1", " \tC:\\GDATA\\01\\ \n"},
                  {"         2", "/srv/tint/02"},
                  {"         3", ""},
                  {"         4", "C:\\GDATA\\..\\..\\ETC"},
                  {"         5", "GDATA\\05"}});
    std::string descr;
    // Surrounding blanks, tabs and the newline are trimmed, and the single trailing backslash is
    // kept.
    EXPECT_EQ(DataPath(1, 1, &descr), "C:\\GDATA\\01\\");
    EXPECT_EQ(descr, "");
    // A host path also gets a backslash appended, not a slash.
    EXPECT_EQ(DataPath(2, 1), "/srv/tint/02\\");
    // An empty PATH still counts as found (result 1), whereas the missing id 9 gives 0. Either way
    // the path comes back empty rather than as the no-table default.
    EXPECT_EQ(DataPath(3, 1), "");
    EXPECT_EQ(DataPath(9, 0), "");
    // A directory that climbs out of its root, or depends on the working directory, is refused.
    EXPECT_EQ(DataPath(4, 0), "");
    EXPECT_EQ(DataPath(5, 0), "");
}

TEST_F(DatactlTest, CreationMakesTheTenFields) {
    Zo_CheckDatactl(false, nullptr);
    Wdbase db;
    ASSERT_TRUE(Zo_SetDatactlDbHandle(&db));
    EXPECT_EQ(db.GetPath(), "C:\\LOCAL\\");
    ASSERT_TRUE(db.Open());
    const std::vector<std::pair<std::string, int>> expected = {
        {"DATAID", 10},    {"PATH", 80},       {"DISP_ID", 48},   {"DESCR", 32},    {"ABS_DATAID", 10},
        {"SERVER_ID", 32}, {"PROCESS_ID", 32}, {"USER_NAME", 32}, {"PASSWORD", 32}, {"CACHE_TYPE", 32}};
    ASSERT_EQ(db.FieldCount(), 10);
    for (int i = 1; i <= 10; ++i) {
        WDBASE_FIELD info;
        ASSERT_TRUE(db.FieldInfo(i, &info));
        EXPECT_EQ(info.name, expected[i - 1].first);
        EXPECT_EQ(info.type, 'C');
        EXPECT_EQ(info.length, expected[i - 1].second);
    }
    // Index 1 is on DATAID and index 2 on PATH.
    EXPECT_EQ(db.GetIdxExpr(1), "DATAID");
    EXPECT_EQ(db.GetIdxExpr(2), "PATH");
    // A null handle is answered with 0.
    EXPECT_EQ(Zo_SetDatactlDbHandle(nullptr), 0);
}

TEST_F(DatactlTest, AFourFieldTableGainsTheLaterFieldsKeepingItsRecords) {
    fs::create_directories(ws_.root() + "/c/LOCAL");
    Wdbase db;
    ASSERT_TRUE(Zo_SetDatactlDbHandle(&db));
    // The old four-field layout; the empty entry ends the field list for CreateDb.
    WDBASE_FIELD old_fields[5] = {{"DATAID", 'C', 10, 0, 0},
                                  {"PATH", 'C', 80, 0, 0},
                                  {"DISP_ID", 'C', 48, 0, 0},
                                  {"DESCR", 'C', 32, 0, 0},
                                  {}};
    ASSERT_TRUE(db.CreateDb(old_fields));
    ASSERT_TRUE(db.Open());
    db.AppendBlank();
    db.WriteString("DATAID", "         3");
    db.WriteString("PATH", "C:\\OLD");
    db.WriteString("DISP_ID", "4,5");
    db.WriteString("DESCR", "Old data");
    db.Close();

    // Opening the old table upgrades it in place to ten fields, adding the later fields after the
    // original four and keeping the existing record and its values.
    Zo_CheckDatactl(false, nullptr);
    ASSERT_TRUE(db.Open());
    ASSERT_EQ(db.FieldCount(), 10);
    WDBASE_FIELD info;
    db.FieldInfo(5, &info);
    EXPECT_STREQ(info.name, "ABS_DATAID");
    db.FieldInfo(10, &info);
    EXPECT_STREQ(info.name, "CACHE_TYPE");
    EXPECT_EQ(db.RecCount(), 1);
    db.Top();
    EXPECT_EQ(db.Read("DISP_ID", 1, 1), "4,5");
    EXPECT_EQ(db.Read("DESCR", 1, 1), "Old data");
    db.Close();
    std::string descr;
    // The old PATH without a trailing separator comes back with one.
    EXPECT_EQ(DataPath(3, 1, &descr), "C:\\OLD\\");
    EXPECT_EQ(descr, "Old data");
}

// Builds a data set directory holding a CNTS table. When an id is claimed, a PARAM table gets
// DATAID and/or ABS_DATAID rows. fvers, when given, becomes FVERS.DAT beside the tables.
void MakeDataSet(const std::string& stored_dir, uint32_t claimed_id, uint32_t claimed_abs,
                 const char* fvers) {
    DatasetBuilder data(stored_dir);
    data.Table(Y_CNTS);
    if (claimed_id != 0 || claimed_abs != 0) {
        auto& param = data.Table(Y_PARAM);
        if (claimed_id != 0) param.Row({{"KEY", "DATAID"}, {"VALUE", static_cast<int>(claimed_id)}});
        if (claimed_abs != 0) param.Row({{"KEY", "ABS_DATAID"}, {"VALUE", static_cast<int>(claimed_abs)}});
    }
    ASSERT_TRUE(data.Write());
    if (fvers != nullptr) std::ofstream(platform::HostPathOrEmpty(stored_dir) + "FVERS.DAT") << fvers;
}

// Lists every record in table order, deleted ones included and marked as such. DATAID keeps its
// padding. An empty list means the table could not be opened.
std::vector<std::vector<std::string>> DatactlRows() {
    Wdbase db;
    std::vector<std::vector<std::string>> rows;
    if (!Zo_SetDatactlDbHandle(&db) || !db.Open()) return rows;
    for (db.Top(); !db.Eof(); db.Next()) {
        rows.push_back({db.Read("DATAID", 0, 0), db.Read("PATH", 1, 1), db.Read("DESCR", 1, 1),
                        db.Read("ABS_DATAID", 1, 1), db.Deleted() ? "deleted" : "live"});
    }
    db.Close();
    return rows;
}

TEST_F(DatactlTest, FirstCreationRegistersTheDataSetsUnderTheRoots) {
    // FVERS.DAT's first line becomes the description; the second line is dropped.
    MakeDataSet("C:\\GD1\\", 7, 70, "Seven colours\r\nsecond line");
    MakeDataSet("C:\\GD2\\", 0, 0, " 0.00 \n");
    MakeDataSet("C:\\ARBOR\\", 0, 0, nullptr);
    fs::create_directories(ws_.root() + "/c/NOTDATA");
    std::ofstream(ws_.root() + "/c/CNTS.DBF") << "";  // a file, not a directory

    Zo_CheckDatactl(true, nullptr);
    const std::vector<std::vector<std::string>> expected = {
        {"         7", "C:\\GD1", "Seven colours", "        70", "live"},
        {"         1", "C:\\GD2", "", "", "live"}};
    EXPECT_EQ(DatactlRows(), expected);

    MakeDataSet("C:\\GD3\\", 0, 0, nullptr);
    Zo_CheckDatactl(true, nullptr);  // only a new table is filled
    EXPECT_EQ(DatactlRows().size(), 2u);
}

TEST_F(DatactlTest, TheCounterRunsAcrossRootsAndStopsAfterAHundred) {
    MakeDataSet("C:\\R1\\A\\", 0, 0, nullptr);
    MakeDataSet("C:\\R2\\B\\", 0, 0, nullptr);
    // The roots text contains an empty item, a missing root and a trailing backslash; none of them
    // stops the scan.
    const std::string roots = "C:\\R1;;C:\\MISSING;C:\\R2\\";
    Zo_CheckDatactl(true, &roots);
    std::vector<std::string> paths;
    for (const auto& row : DatactlRows()) paths.push_back(row[0] + " " + row[1]);
    // One counter numbers data sets across all roots rather than restarting at 1 for each root.
    EXPECT_EQ(paths, (std::vector<std::string>{"         1 C:\\R1\\A", "         2 C:\\R2\\B"}));
}

TEST_F(DatactlTest, AnEmptyRootItemScansNothing) {
    // A data set in the working directory would be registered under a relative PATH that no
    // lookup accepts.
    MakeDataSet("C:\\R1\\A\\", 0, 0, nullptr);
    const std::string work = ws_.root() + "/work";
    fs::create_directories(work + "/LOCALSET");
    std::ofstream(work + "/LOCALSET/CNTS.DBF") << "";
    const fs::path old_cwd = fs::current_path();
    fs::current_path(work);
    // The trailing ';' makes an empty last item, and that item must not scan the working directory
    // set above.
    const std::string roots = "C:\\R1;";
    Zo_CheckDatactl(true, &roots);
    // The working directory is restored before any assertion can end the test early.
    fs::current_path(old_cwd);
    const auto rows = DatactlRows();
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0][1], "C:\\R1\\A");
}

TEST_F(DatactlTest, TheScanRegistersAtMostAHundredDataSets) {
    // Makes 103 candidate directories, D100 to D202, each with a CNTS.DBF.
    for (int i = 0; i < 103; ++i) {
        const std::string dir = ws_.root() + "/c/MANY/D" + std::to_string(100 + i);
        fs::create_directories(dir);
        std::ofstream(dir + "/CNTS.DBF") << "";
    }
    const std::string roots = "C:\\MANY";
    Zo_CheckDatactl(true, &roots);
    const auto rows = DatactlRows();
    ASSERT_EQ(rows.size(), 100u);
    // The scan stops after 100 records; the last counter id is 100.
    EXPECT_EQ(rows.back()[0], "       100");
}

TEST_F(DatactlTest, UpdateAppendsUpdatesAndRecalls) {
    EXPECT_EQ(Zo_UpdateDatactl(4, 40, "c:\\gdata\\04\\", "Four"), 2);
    EXPECT_EQ(Zo_UpdateDatactl(4, 0, "c:\\gdata\\four\\", "Four again"), 1);
    EXPECT_EQ(Zo_UpdateDatactl(5, 0, "/srv/Tint/05/", "Native"), 2);
    EXPECT_EQ(Zo_UpdateDatactl(6, 0, "..\\up", "Bad"), 0);
    EXPECT_EQ(Zo_UpdateDatactl(6, 0, "C:\\A\\..\\..\\B", "Bad"), 0);
    std::vector<std::vector<std::string>> expected = {
        {"         4", "C:\\GDATA\\FOUR\\", "Four again", "        40", "live"},
        {"         5", "/srv/Tint/05/", "Native", "", "live"}};
    EXPECT_EQ(DatactlRows(), expected);

    // WriteDatactl appends to the existing table, so the deleted record for 8 follows 4 and 5.
    WriteDatactl({{"         8", "C:\\OLD8", "", "", true}});
    EXPECT_EQ(Zo_UpdateDatactl(8, 0, "C:\\NEW8", "Back"), 3);
    expected.push_back({"         8", "C:\\NEW8", "Back", "", "live"});
    EXPECT_EQ(DatactlRows(), expected);
}

TEST_F(DatactlTest, UpdateRefusesADirectoryLongerThanItsField) {
    // 3 + 76 + 1 = 80 characters, exactly the width of PATH.
    const std::string fits = "C:\\" + std::string(76, 'A') + "\\";  // 80 characters
    const std::string too_long = "C:\\" + std::string(77, 'A') + "\\";
    EXPECT_EQ(Zo_UpdateDatactl(4, 0, fits.c_str(), "Fits"), 2);
    EXPECT_EQ(Zo_UpdateDatactl(4, 0, too_long.c_str(), "Cut"), 0);
    EXPECT_EQ(Zo_UpdateDatactl(5, 0, too_long.c_str(), "Cut"), 0);
    EXPECT_EQ(DataPath(4, 1), fits);
    EXPECT_EQ(DataPath(5, 0), "");
    ASSERT_FALSE(g_traced.empty());
    // The refusal is traced with the 80-character limit in its text.
    EXPECT_NE(g_traced.back().find("longer than 80"), std::string::npos) << g_traced.back();
}

TEST_F(DatactlTest, AbsoluteIdsAreCachedForTheLastId) {
    WriteDatactl({{"         1", "C:\\A", "", "        10"}, {"         2", "C:\\B"}});
    EXPECT_EQ(Zo_GetAbsDataId(1), 10u);
    EXPECT_EQ(Zo_GetAbsDataId(2), 2u);
    // An id with no record maps to itself.
    EXPECT_EQ(Zo_GetAbsDataId(3), 3u);
    EXPECT_EQ(Zo_GetAbsDataId(1), 10u);
    Zo_UpdateDatactl(1, 11, "C:\\A", "");
    EXPECT_EQ(Zo_GetAbsDataId(1), 10u);  // the cache is not told
    EXPECT_EQ(Zo_GetAbsDataId(2), 2u);
    EXPECT_EQ(Zo_GetAbsDataId(1), 11u);
}

TEST_F(DatactlTest, FamiliesDefaultsAndTheDefaultRoot) {
    WriteDatactl({{"         1", "C:\\A", "", "", true},
                  {"         2", " c:\\\\GDATA\t"},
                  {"         3", "C:\\B", "", "         2"},
                  {"         4", "C:\\C", "", "         2", true},
                  {"         5", "c:/gdata/"}});
    uint32_t ids[4] = {};
    // The family of 2 is 2 itself plus live records whose ABS_DATAID is 2, so 3 is in the family
    // and the deleted 4 is not. A null buffer still gets the count.
    EXPECT_EQ(Zo_GetDataIdListFamily(2, nullptr), 2);
    EXPECT_EQ(Zo_GetDataIdListFamily(2, ids), 2);
    EXPECT_EQ(ids[0], 2u);
    EXPECT_EQ(ids[1], 3u);
    // Id 0 has no family, and the deleted record 1 gives none either.
    EXPECT_EQ(Zo_GetDataIdListFamily(0, ids), 0);
    EXPECT_EQ(Zo_GetDataIdListFamily(1, nullptr), 0);  // deleted
    // Record 2's padded, doubled-backslash path counts as the default root, and it is the one
    // answered, not record 5.
    EXPECT_EQ(Zo_GetDefaultGDataId(), 2u);
    EXPECT_EQ(Zo_GetGDataIdForGDataPath(), 2u);
}

TEST_F(DatactlTest, DuplicatedIdsAreFound) {
    struct Case {
        std::vector<Record> records;
        uint32_t id;
        int expected;
    };
    // Id 0 asks about any id. A deleted record sharing an id with a live one counts as a
    // duplicate, but two deleted records with the same id do not.
    const std::vector<Case> cases = {
        {{{"         1", "A"}, {"         2", "B"}}, 0, 0},
        {{{"         1", "A"}, {"         2", "B"}, {"         2", "C", "", "", true}}, 2, 1},
        {{{"         1", "A"}, {"         2", "B"}, {"         2", "C", "", "", true}}, 1, 0},
        {{{"         1", "A"}, {"         2", "B"}, {"         2", "C", "", "", true}}, 0, 1},
        {{{"         1", "A", "", "", true}, {"         1", "B", "", "", true}}, 0, 0},
    };
    for (size_t i = 0; i < cases.size(); ++i) {
        // WriteDatactl appends, so each case starts from a removed LOCAL directory and a new
        // table.
        fs::remove_all(ws_.root() + "/c/LOCAL");
        WriteDatactl(cases[i].records);
        EXPECT_EQ(Zo_CheckDatactlForMultipleIds(cases[i].id), cases[i].expected) << i;
    }
}

TEST_F(DatactlTest, ServerDataNeedsAServerOtherThanLocalhost) {
    WriteDatactl(
        {{"         1", "A", "", "", false, "LocalHost"}, {"         2", "B", "", "", false, "dbserver"}});
    // "LocalHost" counts as local, so the server name is compared without regard to case.
    EXPECT_EQ(Zo_CheckDatactlForServerData(1), 0);
    EXPECT_EQ(Zo_CheckDatactlForServerData(2), 1);
    // Id 0 asks whether any record has server data; the unknown id 3 gives 0.
    EXPECT_EQ(Zo_CheckDatactlForServerData(0), 1);
    EXPECT_EQ(Zo_CheckDatactlForServerData(3), 0);
}

TEST_F(DatactlTest, SlaveIdsComeFromTheDispenserList) {
    WriteDatactl({{"         1", "A", "3,,5"}, {"         2", "B", "12, 7,"}, {"         3", "C", ""}});
    // Zo_SlaveId gives the first item of DISP_ID, and an unknown id gives 0.
    EXPECT_EQ(Zo_SlaveId(1), 3);
    EXPECT_EQ(Zo_SlaveId(2), 12);
    EXPECT_EQ(Zo_SlaveId(9), 0);
    std::vector<uint32_t> list;
    EXPECT_NE(Zo_SlaveListId(1, &list), 0);
    EXPECT_EQ(list, (std::vector<uint32_t>{3, 0, 5}));
    list.clear();
    EXPECT_NE(Zo_SlaveListId(2, &list), 0);
    EXPECT_EQ(list, (std::vector<uint32_t>{12, 7}));
    // A record with an empty list still reports success, and a null output list is accepted.
    EXPECT_NE(Zo_SlaveListId(3, nullptr), 0);
    EXPECT_EQ(Zo_SlaveListId(9, &list), 0);
    // The reverse lookup finds the record whose list holds the slave id; 0 matches nothing even
    // though "3,,5" reads an empty item as 0.
    EXPECT_EQ(Zo_DataIdFromSlaveId(5), 1);
    EXPECT_EQ(Zo_DataIdFromSlaveId(7), 2);
    EXPECT_EQ(Zo_DataIdFromSlaveId(0), 0);  // empty items name no dispenser
    EXPECT_EQ(Zo_DataIdFromSlaveId(4), 0);
}

TEST_F(DatactlTest, ThePasswordNeverReachesTheTrace) {
    // The relative path makes every call below fail and trace a message, so there is text to
    // search.
    WriteDatactl({{"         1", "..\\A", "1", "", false, "db"}});
    std::string path;
    std::string descr;
    Zo_DataPath(1, path, descr);
    Zo_CheckDatactlForServerData(0);
    Zo_CheckDatactlForMultipleIds(0);
    Zo_UpdateDatactl(1, 0, "..\\B", "");
    ASSERT_FALSE(g_traced.empty());
    for (const std::string& message : g_traced)
        EXPECT_EQ(message.find("s3cr3t"), std::string::npos) << message;
}

TEST_F(DatactlTest, BufferWrappersCopyBackWithinTheirSize) {
    char roots[16] = "C:\\NONE";
    // The roots buffer is copied back unchanged, and the table is created even though C:\NONE does
    // not exist.
    NEZO_CheckDatactl(true, roots, sizeof roots);
    EXPECT_STREQ(roots, "C:\\NONE");
    EXPECT_TRUE(fs::exists(ws_.Host("C:\\LOCAL\\DATACTL.DBF")));

    char path[5];
    // The local path is cut to the buffer: four characters plus the terminator.
    EXPECT_TRUE(NEZO_LocalPathEx(path, sizeof path));
    EXPECT_STREQ(path, "C:\\L");
    Wdbase db;
    EXPECT_EQ(NEZO_SetDatactlDbHandle(&db), 1);
    EXPECT_EQ(db.GetName(0), "DATACTL.DBF");
}

TEST_F(DatactlTest, SlaveMessagesAreBoundBesideTheProgram) {
    testing_support::ScopedEnv app("ZO_APPDIR", "C:\\APP");
    Wdbase db;
    // A null handle is refused with 0.
    EXPECT_EQ(Zo_SetSlaveMsgDbHandle(nullptr, nullptr, false), 0);
    ASSERT_EQ(Zo_SetSlaveMsgDbHandle(&db, nullptr, true), 1);
    // With no MSGSLAVE folder beside the program directory, a fixed default directory is bound
    // instead.
    EXPECT_EQ(db.GetPath(), "c:\\wuser\\velmodspserver17\\MSGSLAVE\\");  // no folder beside the program

    fs::create_directories(ws_.root() + "/c/APP/MSGSLAVE");
    std::ofstream(ws_.root() + "/c/APP/MSGSLAVE/ITALIANO.DBF") << "";
    struct Case {
        std::string language;
        const char* table;
    };
    // An existing language table is chosen. A missing language, a path that climbs out of
    // MSGSLAVE, or an empty language falls back to ENGLISH.DBF. In every case the index is on
    // ID+PROG.
    for (const Case& c : {Case{"ITALIANO", "ITALIANO.DBF"}, Case{"DEUTSCH", "ENGLISH.DBF"},
                          Case{"..\\..\\ITALIANO", "ENGLISH.DBF"}, Case{"", "ENGLISH.DBF"}}) {
        ASSERT_EQ(Zo_SetSlaveMsgDbHandle(&db, &c.language, false), 1);
        EXPECT_EQ(db.GetPath(), "C:\\APP\\MSGSLAVE\\");
        EXPECT_EQ(db.GetName(0), c.table) << c.language;
        EXPECT_EQ(db.GetIdxExpr(1), "ID+PROG");
    }
}

}  // namespace
