// Several processes on one table at once, as when the tills and a back-office job of a shop
// share a data set: appends, updates without Lock, bulk work, packs and index rebuilds run
// side by side, some processes killed with SIGKILL at random moments. Once they are gone a
// fresh open must see a whole table: every record a process was told was committed, once,
// with its values; indexes that agree with the table; nothing left beside it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "child_process.h"
#include "wdbase_process_util.h"

namespace {

using testing_support::TempDir;
using wdbase_test::Acks;
using wdbase_test::AppendCommitted;
using wdbase_test::ChildProcess;
using wdbase_test::IdCounts;
using wdbase_test::NumberedTable;
using wdbase_test::OpenPeople;
using wdbase_test::Prepare;
using wdbase_test::ReopenAndCheck;
using wdbase_test::Row;

TEST(WdbaseProcesses, AppendsOfOneProcessSurvivePacksOfAnother) {
    constexpr int kOriginals = 40;
    constexpr int kAppends = 300;
    constexpr int kFirstAppended = 1000;
    TempDir dir;
    Prepare(dir, NumberedTable(kOriginals));
    ChildProcess appender([&dir](const Acks& acks) {
        Wdbase db;
        if (!OpenPeople(db, dir)) return false;
        bool all = true;
        for (int id = kFirstAppended; id < kFirstAppended + kAppends; ++id) {
            if (AppendCommitted(db, id, "APPENDED")) {
                acks.Add(id);
            } else {
                all = false;
            }
        }
        return db.Close() && all;
    });
    ASSERT_TRUE(appender.Started());

    // Deletes two originals at a time and packs, for as long as the appender works.
    Wdbase db;
    ASSERT_TRUE(OpenPeople(db, dir));
    std::vector<int> packed_away;
    int victim = 1;
    for (int round = 0; round < 200 && (round < 8 || appender.Running()); ++round) {
        const int first_victim = victim;
        for (int32_t r = 1; victim <= kOriginals && victim < first_victim + 2 && db.Goto(r); ++r) {
            if (std::atoi(db.Read("ID", 1, 1).c_str()) != victim) continue;
            ASSERT_TRUE(db.Delete());
            ++victim;
        }
        ASSERT_TRUE(db.Pack()) << "round " << round;
        for (int id = first_victim; id < victim; ++id) packed_away.push_back(id);
    }
    EXPECT_TRUE(db.Close());
    EXPECT_TRUE(appender.Succeeded()) << appender.Outcome();

    const std::map<int, int> counts = IdCounts(ReopenAndCheck(dir));
    auto count = [&counts](int id) { return counts.count(id) ? counts.at(id) : 0; };
    const std::vector<int64_t> acked = appender.Acknowledged();
    EXPECT_EQ(acked.size(), static_cast<size_t>(kAppends));
    for (int64_t id : acked) EXPECT_EQ(count(static_cast<int>(id)), 1) << "appended id " << id;
    for (int id : packed_away) EXPECT_EQ(count(id), 0) << "packed id " << id;
    for (int id = victim; id <= kOriginals; ++id) EXPECT_EQ(count(id), 1) << "original id " << id;
}

// Both processes write ID, NAME and QTY of random records together, from one number: "A0042"
// in ID and NAME and 10042 in QTY for the 42nd update of writer A.
struct Update {
    char writer;
    int seq;
    std::string Text() const {
        char text[8];
        std::snprintf(text, sizeof text, "%c%04d", writer, seq);
        return text;
    }
    double Qty() const { return (writer - 'A' + 1) * 10000 + seq; }
};

bool UpdateRandomRecords(const TempDir& dir, char writer, unsigned seed, int records, int updates) {
    Wdbase db;
    if (!OpenPeople(db, dir)) return false;
    std::mt19937 random(seed);
    bool all = true;
    for (int seq = 0; seq < updates; ++seq) {
        const Update update{writer, seq};
        // Goto commits the update before: a failed commit shows here.
        all = db.Goto(static_cast<int32_t>(random() % records) + 1) &&
              db.WriteString("ID", update.Text().c_str()) && db.WriteString("NAME", update.Text().c_str()) &&
              db.WriteDouble("QTY", update.Qty()) && all;
    }
    return db.Close() && all;
}

TEST(WdbaseProcesses, TwoUpdatersWithoutLockKeepEachRecordWholeAndIndexesRight) {
    constexpr int kRecords = 10;
    constexpr int kUpdates = 400;
    constexpr unsigned kSeed = 4711;
    SCOPED_TRACE("seed " + std::to_string(kSeed));
    TempDir dir;
    Prepare(dir, NumberedTable(kRecords));
    ChildProcess a([&dir](const Acks&) { return UpdateRandomRecords(dir, 'A', kSeed, kRecords, kUpdates); });
    ChildProcess b(
        [&dir](const Acks&) { return UpdateRandomRecords(dir, 'B', kSeed + 1, kRecords, kUpdates); });
    ASSERT_TRUE(a.Started() && b.Started());
    EXPECT_TRUE(a.Succeeded()) << a.Outcome();
    EXPECT_TRUE(b.Succeeded()) << b.Outcome();

    const std::vector<Row> rows = ReopenAndCheck(dir);
    ASSERT_EQ(rows.size(), static_cast<size_t>(kRecords));
    for (size_t r = 0; r < rows.size(); ++r) {
        // IDs of updated records read as 0 through atoi; the NAME holds the whole update.
        const std::string& name = rows[r].name;
        if (name == "ORIGINAL") continue;  // neither writer drew it
        ASSERT_EQ(name.size(), 5u) << "record " << r + 1;
        const Update update{name[0], std::atoi(name.c_str() + 1)};
        EXPECT_EQ(update.Text(), name) << "record " << r + 1;
        EXPECT_EQ(rows[r].qty, update.Qty()) << "record " << r + 1 << " holds " << name;
    }
}

TEST(WdbaseProcesses, BulkAppendsAndSingleAppendsOfTwoProcessesAreAllKept) {
    constexpr int kBulk = 20000;
    constexpr int kFirstBulk = 10000;
    constexpr int kSingle = 300;
    constexpr int kFirstSingle = 40000;
    TempDir dir;
    Prepare(dir, NumberedTable(5));
    ChildProcess bulk([&dir](const Acks&) {
        Wdbase db;
        if (!OpenPeople(db, dir)) return false;
        Wdbase::FlushSet(0);
        bool all = true;
        for (int id = kFirstBulk; id < kFirstBulk + kBulk; ++id) {
            all = db.AppendBlank() && db.WriteLong("ID", id) && db.WriteString("NAME", "BULK") && all;
        }
        Wdbase::FlushSet(1);
        return db.Flush() && db.Close() && all;
    });
    ChildProcess single([&dir](const Acks&) {
        Wdbase db;
        if (!OpenPeople(db, dir)) return false;
        bool all = true;
        for (int id = kFirstSingle; id < kFirstSingle + kSingle; ++id) {
            all = db.AppendBlank() && db.WriteLong("ID", id) && db.WriteString("NAME", "SINGLE") &&
                  db.Flush() && all;
        }
        return db.Close() && all;
    });
    ASSERT_TRUE(bulk.Started() && single.Started());
    EXPECT_TRUE(bulk.Succeeded()) << bulk.Outcome();
    EXPECT_TRUE(single.Succeeded()) << single.Outcome();

    const std::vector<Row> rows = ReopenAndCheck(dir);
    EXPECT_EQ(rows.size(), static_cast<size_t>(5 + kBulk + kSingle));
    const std::map<int, int> counts = IdCounts(rows);
    std::map<std::string, int> wrong;  // by kind, so that a failure does not print 20,000 lines
    for (int id = 1; id <= 5; ++id) wrong["original"] += counts.count(id) && counts.at(id) == 1 ? 0 : 1;
    for (int id = kFirstBulk; id < kFirstBulk + kBulk; ++id)
        wrong["bulk"] += counts.count(id) && counts.at(id) == 1 ? 0 : 1;
    for (int id = kFirstSingle; id < kFirstSingle + kSingle; ++id)
        wrong["single"] += counts.count(id) && counts.at(id) == 1 ? 0 : 1;
    EXPECT_EQ(wrong, (std::map<std::string, int>{{"bulk", 0}, {"original", 0}, {"single", 0}}))
        << "ids missing or repeated";
}

}  // namespace
