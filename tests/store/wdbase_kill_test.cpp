// Processes killed with SIGKILL in the middle of their work on a shared table, while others go
// on. A fresh open afterwards finishes what the killed ones left (a replacement journal, the
// indexes of a writer that died): it succeeds, its indexes agree with the table, nothing is
// left beside it, and every commit a process saw succeed is in the table with its values.
#include <gtest/gtest.h>
#include <time.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "child_process.h"
#include "support/faulty_file_system.h"
#include "wdbase_process_util.h"

namespace {

using testing_support::TempDir;
using wdbase_test::Acks;
using wdbase_test::AppendCommitted;
using wdbase_test::ChildProcess;
using wdbase_test::ExpectIndexesMatch;
using wdbase_test::IdCounts;
using wdbase_test::NumberedTable;
using wdbase_test::OpenPeople;
using wdbase_test::Prepare;
using wdbase_test::ReopenAndCheck;
using wdbase_test::Row;

// Records 1..kUpdated are changed in place by the updater. No record before them is ever
// deleted, so packs never move them: a pack renumbers records, and a handle that changes a
// record without Lock() while another process packs may write it over a different one.
constexpr int kUpdated = 10;
constexpr int kIterations = 5000;  // a child not killed in time stops here
constexpr int kFirstAppended = 20000;
constexpr int kFirstBulk = 30000;
constexpr int kBulkBatch = 50;
constexpr int kFirstFodder = 60000;
constexpr int kSeqLimit = 100000;  // updater acknowledgements are record * kSeqLimit + seq

bool AppendLoop(Wdbase& db, const Acks& acks) {
    for (int id = kFirstAppended; id < kFirstAppended + kIterations; ++id) {
        if (!AppendCommitted(db, id, "APPENDED")) return false;
        acks.Add(id);
    }
    return true;
}

bool BulkLoop(Wdbase& db, const Acks& acks) {
    Wdbase::FlushSet(0);
    for (int first = kFirstBulk; first < kFirstBulk + kIterations; first += kBulkBatch) {
        for (int id = first; id < first + kBulkBatch; ++id) {
            if (!db.AppendBlank() || !db.WriteLong("ID", id) || !db.WriteString("NAME", "BULK") ||
                !db.WriteLong("QTY", id))
                return false;
        }
        if (!db.Flush()) return false;
        for (int id = first; id < first + kBulkBatch; ++id) acks.Add(id);
    }
    Wdbase::FlushSet(1);
    return true;
}

// Appends a record, deletes the ones it appended before (after the updated records, among
// the appends of others) and packs.
bool PackLoop(Wdbase& db, const Acks&) {
    for (int id = kFirstFodder; id < kFirstFodder + kIterations; ++id) {
        if (!AppendCommitted(db, id, "FODDER")) return false;
        for (int32_t r = kUpdated + 1; db.Goto(r); ++r) {
            if (db.Read("NAME", 1, 1) == "FODDER" && db.ReadLong("ID") != id && !db.Delete()) return false;
        }
        if (!db.Pack()) return false;
    }
    return true;
}

bool RebuildLoop(Wdbase& db, const Acks&) {
    for (int i = 0; i < kIterations; ++i) {
        if (!db.RebuildIdx()) return false;
    }
    return true;
}

// Writes NAME "U<seq>" (a key of the second index) and QTY seq into records 1..kUpdated in turn.
bool UpdateLoop(Wdbase& db, const Acks& acks) {
    for (int seq = 1; seq < kIterations; ++seq) {
        const int32_t r = seq % kUpdated + 1;
        const std::string name = "U" + std::to_string(seq);
        // Moving away commits; Flush then tells whether the commit worked.
        if (!db.Goto(r) || !db.WriteString("NAME", name.c_str()) || !db.WriteLong("QTY", seq) || !db.Flush())
            return false;
        acks.Add(r * kSeqLimit + seq);
    }
    return true;
}

struct Worker {
    const char* name;
    std::function<bool(Wdbase&, const Acks&)> loop;
};

const Worker kWorkers[] = {
    {"appender", AppendLoop},   {"bulk appender", BulkLoop}, {"packer", PackLoop},
    {"rebuilder", RebuildLoop}, {"updater", UpdateLoop},
};

void SleepMs(int ms) {
    const struct timespec pause = {ms / 1000, (ms % 1000) * 1000000L};
    nanosleep(&pause, nullptr);
}

// Checks what the workers of one round acknowledged against the reopened table.
void CheckAcknowledged(const std::vector<Row>& rows,
                       const std::map<std::string, std::vector<int64_t>>& acks) {
    const std::map<int, int> counts = IdCounts(rows);
    for (const auto& [id, count] : counts) EXPECT_EQ(count, 1) << "id " << id;
    std::map<int, const Row*> by_id;
    for (const Row& row : rows) by_id[row.id] = &row;
    for (const auto& [worker, name] :
         {std::pair{"appender", "APPENDED"}, std::pair{"bulk appender", "BULK"}}) {
        for (int64_t id : acks.at(worker)) {
            auto found = by_id.find(static_cast<int>(id));
            ASSERT_NE(found, by_id.end()) << worker << " id " << id << " acknowledged, missing";
            EXPECT_EQ(found->second->name, name) << "id " << id;
            EXPECT_EQ(found->second->qty, static_cast<double>(id)) << "id " << id;
        }
    }
    // Each updated record holds the last update acknowledged for it, or one after it whose
    // acknowledgement the kill prevented; name and quantity from the same update.
    std::map<int, int> last_seq;
    for (int64_t ack : acks.at("updater"))
        last_seq[static_cast<int>(ack / kSeqLimit)] = static_cast<int>(ack % kSeqLimit);
    ASSERT_GE(rows.size(), static_cast<size_t>(kUpdated));
    for (int r = 1; r <= kUpdated; ++r) {
        const Row& row = rows[static_cast<size_t>(r - 1)];
        EXPECT_EQ(row.id, r);
        const int seq = row.name == "ORIGINAL" ? 0 : std::atoi(row.name.c_str() + 1);
        EXPECT_EQ(row.name, seq == 0 ? "ORIGINAL" : "U" + std::to_string(seq)) << "record " << r;
        EXPECT_EQ(row.qty, static_cast<double>(seq == 0 ? r : seq))
            << "record " << r << " holds " << row.name;
        EXPECT_GE(seq, last_seq[r]) << "record " << r << ": an acknowledged update is lost";
    }
}

TEST(WdbaseKill, ProcessesKilledAtRandomMomentsLeaveAWholeTable) {
    constexpr unsigned kSeed = 20240611;
    constexpr int kRounds = 4;
    std::mt19937 random(kSeed);
    for (int round = 0; round < kRounds; ++round) {
        SCOPED_TRACE("seed " + std::to_string(kSeed) + ", round " + std::to_string(round));
        TempDir dir;
        Prepare(dir, NumberedTable(kUpdated));
        std::vector<std::unique_ptr<ChildProcess>> children;
        std::vector<std::pair<int, size_t>> kills;  // when (ms), whom
        for (const Worker& worker : kWorkers) {
            children.push_back(std::make_unique<ChildProcess>([&dir, &worker](const Acks& acks) {
                Wdbase db;
                return OpenPeople(db, dir) && worker.loop(db, acks) && db.Close();
            }));
            ASSERT_TRUE(children.back()->Started());
            kills.emplace_back(5 + static_cast<int>(random() % 96), children.size() - 1);
        }
        std::sort(kills.begin(), kills.end());
        int slept = 0;
        for (const auto& [at, who] : kills) {
            SleepMs(at - slept);
            slept = at;
            children[who]->Kill();
        }
        std::map<std::string, std::vector<int64_t>> acks;
        for (size_t i = 0; i < children.size(); ++i) {
            const std::string outcome = children[i]->Outcome();
            // A worker either was killed or finished its work without a failure.
            EXPECT_TRUE(outcome == "killed by signal 9" || outcome == "exited with 0")
                << kWorkers[i].name << " " << outcome;
            acks[kWorkers[i].name] = children[i]->Acknowledged();
        }
        CheckAcknowledged(ReopenAndCheck(dir), acks);
    }
}

// The host's file system, except that the process dies, as if killed, when it is about to
// make the `move`-th rename of a new table or index file into place.
class DieAtMove : public testing_support::FaultyFileSystem {
  public:
    static constexpr int kDied = 42;
    explicit DieAtMove(int move) : move_(move) {}
    int Rename(const char* from, const char* to) override {
        const std::string target = to;
        const bool into_place = std::string(from).find(".~zo.tmp.") != std::string::npos &&
                                target.size() > 4 && target.find(".~zo.") == std::string::npos;
        if (into_place && ++moves_ == move_) _exit(kDied);
        return FaultyFileSystem::Rename(from, to);
    }

  private:
    int move_;
    int moves_ = 0;
};

// A pack puts three files in place (two indexes, then the table). Killed before any of
// those renames, or between them, it leaves a journal that the next open completes; a
// writer that had the table open and commits meanwhile must not have its record lost
// by that completion, nor leave an index that disagrees with the table.
TEST(WdbaseKill, ACommitAfterAPackerDiedMidReplacementIsKept) {
    for (int move = 1; move <= 3; ++move) {
        SCOPED_TRACE("packer killed before move " + std::to_string(move));
        TempDir dir;
        testing_support::TableBuilder table = NumberedTable(kUpdated);
        table.Deleted();  // record 10: the pack has something to remove
        Prepare(dir, table);
        Wdbase writer;
        ASSERT_TRUE(OpenPeople(writer, dir));
        ChildProcess packer([&dir, move](const Acks&) {
            DieAtMove files(move);
            Wdbase db;
            return OpenPeople(db, dir) && db.Pack();
        });
        ASSERT_EQ(packer.Outcome(), "exited with " + std::to_string(DieAtMove::kDied));

        const bool committed = AppendCommitted(writer, 500, "AFTER") && writer.Flush();
        EXPECT_TRUE(writer.Close());
        const std::map<int, int> counts = IdCounts(ReopenAndCheck(dir));
        if (committed) {
            EXPECT_EQ(counts.count(500), 1u) << "a committed record is lost";
        }
    }
}

// A handle whose table another process packed meanwhile rebuilds its indexes from the table
// now in place, not from the one it opened.
TEST(WdbaseKill, RebuildAfterAnotherProcessPackedIndexesTheNewTable) {
    TempDir dir;
    testing_support::TableBuilder table = NumberedTable(kUpdated);
    table.Deleted();
    Prepare(dir, table);
    Wdbase rebuilder;
    ASSERT_TRUE(OpenPeople(rebuilder, dir));
    ChildProcess packer([&dir](const Acks&) {
        Wdbase db;
        return OpenPeople(db, dir) && db.Pack() && db.Close();
    });
    ASSERT_TRUE(packer.Succeeded()) << packer.Outcome();
    EXPECT_TRUE(rebuilder.RebuildIdx());
    ExpectIndexesMatch(rebuilder);
    EXPECT_TRUE(rebuilder.Close());
    EXPECT_EQ(IdCounts(ReopenAndCheck(dir)).size(), static_cast<size_t>(kUpdated - 1));
}

}  // namespace
