// Two processes on one table: appends from both are all kept, and the file lock of one is seen
// by the other at the offsets Clipper programs use.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <set>

#include "store/files/record_lock.h"
#include "wdbase_test_util.h"

namespace {

using testing_support::TempDir;
using wdbase_test::Bind;
using wdbase_test::ExpectIndexesMatch;
using wdbase_test::PeopleTable;

constexpr int kAppends = 150;

// Appends kAppends records named `who` with ids first..; true when every append worked.
bool AppendMany(const TempDir& dir, const char* who, int first) {
    Wdbase db;
    if (!wdbase_test::OpenPeople(db, dir)) return false;
    for (int i = 0; i < kAppends; ++i) {
        if (!db.AppendBlank() || !db.WriteLong("ID", first + i) || !db.WriteString("NAME", who)) return false;
    }
    return db.Close() != 0;
}

TEST(WdbaseProcesses, AppendsFromTwoProcessesAreAllKept) {
    TempDir dir;
    PeopleTable().Write(dir.File("T.DBF"));
    {
        Wdbase db;  // builds the index files before the race starts
        Bind(db, dir);
        ASSERT_TRUE(db.Open());
    }
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) _exit(AppendMany(dir, "CHILD", 1000) ? 0 : 1);
    bool parent_ok = AppendMany(dir, "PARENT", 2000);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(parent_ok);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);

    Wdbase db;
    Bind(db, dir);
    ASSERT_TRUE(db.Open());
    EXPECT_EQ(db.RecCount(), 5 + 2 * kAppends);
    std::set<int32_t> ids;
    for (int on = db.Top(); on; on = db.Next()) ids.insert(db.ReadLong("ID"));
    EXPECT_EQ(ids.size(), static_cast<size_t>(5 + 2 * kAppends));
    EXPECT_EQ(ids.count(1000 + kAppends - 1), 1u);
    EXPECT_EQ(ids.count(2000 + kAppends - 1), 1u);
    ExpectIndexesMatch(db);
}

TEST(WdbaseProcesses, TheFileLockIsSeenByAnotherProcess) {
    TempDir dir;
    PeopleTable().Write(dir.File("T.DBF"));
    Wdbase db;
    Bind(db, dir);
    ASSERT_TRUE(db.Open());
    // The other process probes the byte of record 3's lock: inside the file-lock range.
    auto probe = [&dir]() {
        pid_t child = fork();
        if (child == 0) {
            int fd = open(dir.File("T.DBF").c_str(), O_RDWR);
            bool got = fd >= 0 && store::AcquireRangeLock(fd, store::DbfRecordLockOffset(3), 1,
                                                          store::LockMode::kExclusive, 0);
            _exit(got ? 0 : 1);
        }
        int status = 0;
        waitpid(child, &status, 0);
        return WIFEXITED(status) && WEXITSTATUS(status) == 0;
    };
    ASSERT_TRUE(db.Lock());
    EXPECT_FALSE(probe()) << "locked table: another process cannot lock a record";
    ASSERT_TRUE(db.Unlock());
    EXPECT_TRUE(probe());
}

}  // namespace
