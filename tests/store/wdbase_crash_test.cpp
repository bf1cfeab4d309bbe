// Every write path of the store, with a failure at each of its file-system calls in turn: a
// failed call (EIO, ENOSPC), a short write, or a crash (that call and every later one fail,
// as when the process is killed there). Whatever happened, the failure is reported, nothing
// reported as done is lost, and once the table is opened again every record is in its old
// state or its new one, every index agrees with the table, and nothing is left beside it.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "support/faulty_file_system.h"
#include "wdbase_test_util.h"

namespace {

using testing_support::FaultyFileSystem;
using testing_support::TempDir;
using wdbase_test::Bind;
using wdbase_test::PeopleTable;
using wdbase_test::SideFilesIn;

// The IDs of every record in record order, "*" before a deleted one.
std::vector<std::string> Ids(Wdbase& db) {
    std::vector<std::string> ids;
    for (int32_t r = 1; db.Goto(r); ++r) ids.push_back((db.Deleted() ? "*" : "") + db.Read("ID", 1, 1));
    return ids;
}

const std::vector<std::string> kOriginal = {"    3", "    1", "    2", "*    5", "    4"};

std::vector<std::string> Plus(std::vector<std::string> ids, int first, int count) {
    for (int i = 0; i < count; ++i) {
        char id[8];
        std::snprintf(id, sizeof id, "%5d", first + i);
        ids.push_back(id);
    }
    return ids;
}

struct WritePath {
    const char* name;
    // Does the work on an open handle; true when every call reported success.
    std::function<bool(Wdbase&)> run;
    // The record states the table may be in afterwards; the first is the state before.
    std::vector<std::vector<std::string>> states;
    // Checks the reopened table beyond its ids (values the work wrote).
    std::function<void(Wdbase&)> check;
    // Records change one by one (each is old or new, new ones come in order), rather than
    // the whole table at once.
    bool record_by_record = false;
};

bool Known(const WritePath& path, const std::vector<std::string>& ids) {
    if (!path.record_by_record) {
        for (const auto& state : path.states) {
            if (ids == state) return true;
        }
        return false;
    }
    const auto& before = path.states.front();
    const auto& after = path.states.back();
    if (ids.size() < before.size() || ids.size() > after.size()) return false;
    for (size_t i = 0; i < ids.size(); ++i) {
        if (ids[i] != after[i] && (i >= before.size() || ids[i] != before[i])) return false;
    }
    return true;
}

bool AppendOne(Wdbase& db, int id, const char* name) {
    return db.AppendBlank() && db.WriteLong("ID", id) && db.WriteString("NAME", name);
}

std::vector<WritePath> WritePaths() {
    return {
        {"append",
         [](Wdbase& db) { return AppendOne(db, 9, "ECHO") && db.Close(); },
         {kOriginal, Plus(kOriginal, 9, 1)},
         [](Wdbase& db) {
             if (db.Goto(6)) {
                 EXPECT_EQ(db.Read("NAME", 1, 1), "ECHO") << "an appended record is whole or absent";
             }
         },
         true},
        {"update",
         [](Wdbase& db) {
             return db.Goto(2) && db.WriteString("NAME", "ZULU") && db.WriteLong("ID", 7) && db.Close();
         },
         {kOriginal, {"    3", "    7", "    2", "*    5", "    4"}},
         [](Wdbase& db) {
             db.Goto(2);
             const std::string name = db.Read("NAME", 1, 1);
             EXPECT_EQ(name, db.ReadLong("ID") == 7 ? "ZULU" : "ALPHA") << "a record is written whole";
         }},
        {"bulk append",
         [](Wdbase& db) {
             Wdbase::FlushSet(0);
             bool ok = true;
             for (int i = 0; ok && i < 20; ++i) ok = AppendOne(db, 100 + i, "BULK");
             Wdbase::FlushSet(1);
             return db.Flush() && db.Close() && ok;
         },
         {kOriginal, Plus(kOriginal, 100, 20)},
         {},
         true},
        {"bulk update",
         [](Wdbase& db) {
             Wdbase::FlushSet(0);
             bool ok = true;
             for (int32_t r = 1; ok && r <= 5; ++r) ok = db.Goto(r) && db.WriteLong("ID", 10 + r);
             Wdbase::FlushSet(1);
             return db.Flush() && db.Close() && ok;
         },
         {kOriginal, {"   11", "   12", "   13", "*   14", "   15"}},
         {},
         true},
        {"pack",
         [](Wdbase& db) { return db.Pack() && db.Close(); },
         {kOriginal, {"    3", "    1", "    2", "    4"}},
         {}},
        {"structure copy",
         [](Wdbase& db) { return db.FieldAdd("EXTRA", 'C', 4, 0) && db.Close(); },
         {kOriginal},
         [](Wdbase& db) { EXPECT_TRUE(db.FieldCount() == 5 || db.FieldCount() == 6); }},
        {"create anew",
         [](Wdbase& db) {
             const WDBASE_FIELD fields[] = {{"ID", 'C', 5, 0, 0},  {"NAME", 'C', 10, 0, 0},
                                            {"QTY", 'N', 8, 2, 0}, {"BORN", 'D', 8, 0, 0},
                                            {"OK", 'L', 1, 0, 0},  {}};
             return db.Close() && db.CreateDb(fields);
         },
         {kOriginal, {}},
         {}},
        {"index rebuild", [](Wdbase& db) { return db.RebuildIdx() && db.Close(); }, {kOriginal}, {}},
    };
}

// Counted calls of one run of `path` without any fault.
int CallsOf(const WritePath& path) {
    TempDir dir;
    PeopleTable().Write(dir.File("T.DBF"));
    FaultyFileSystem files;
    {
        Wdbase db;
        Bind(db, dir);
        EXPECT_TRUE(db.Open());
        files.Disarm();
        EXPECT_TRUE(path.run(db)) << path.name << " fails without a fault";
    }
    return files.Calls();
}

void RunWithFault(const WritePath& path, int call, FaultyFileSystem::Fault fault, int error) {
    TempDir dir;
    PeopleTable().Write(dir.File("T.DBF"));
    bool reported_done = false;
    std::string faulted;
    {
        FaultyFileSystem files;
        {
            Wdbase db;
            Bind(db, dir);
            ASSERT_TRUE(db.Open());  // the indexes are built before the fault is armed
            files.Arm(call, fault, error);
            reported_done = path.run(db);
            faulted = files.FaultedCall();
        }  // the handle goes as a killed process's would: its descriptors and locks with it
        Wdbase::FlushSet(1);
    }
    SCOPED_TRACE(std::string(path.name) + ": fault at call " + std::to_string(call) + " (" + faulted + ")");
    Wdbase db;
    Bind(db, dir);
    ASSERT_TRUE(db.Open()) << "the next open recovers";
    const std::vector<std::string> ids = Ids(db);
    EXPECT_TRUE(Known(path, ids)) << "records neither old nor new: " << testing::PrintToString(ids);
    if (reported_done) {
        EXPECT_EQ(ids, path.states.back()) << "reported as done, yet lost";
    }
    if (path.check) path.check(db);
    wdbase_test::ExpectIndexesMatch(db);
    ASSERT_TRUE(db.Close());
    EXPECT_EQ(SideFilesIn(dir), std::vector<std::string>{}) << "leftovers beside the table";
}

class WdbaseCrash : public ::testing::TestWithParam<WritePath> {
  protected:
    void TearDown() override { Wdbase::FlushSet(1); }
};

TEST_P(WdbaseCrash, EveryCallMayFail) {
    const WritePath& path = GetParam();
    const int calls = CallsOf(path);
    ASSERT_GT(calls, 0);
    struct Mode {
        FaultyFileSystem::Fault fault;
        int error;
    };
    const Mode modes[] = {{FaultyFileSystem::Fault::kCrash, EIO},
                          {FaultyFileSystem::Fault::kFail, EIO},
                          {FaultyFileSystem::Fault::kFail, ENOSPC},
                          {FaultyFileSystem::Fault::kShortWrite, ENOSPC}};
    for (const Mode& mode : modes) {
        for (int call = 1; call <= calls; ++call) {
            RunWithFault(path, call, mode.fault, mode.error);
            if (HasFatalFailure()) return;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Paths, WdbaseCrash, ::testing::ValuesIn(WritePaths()),
                         [](const ::testing::TestParamInfo<WritePath>& info) {
                             std::string name = info.param.name;
                             for (char& c : name) c = c == ' ' ? '_' : c;
                             return name;
                         });

}  // namespace
