// Registering data sets as one step under DATACTL's lock, taking new data ids, and finding the data
// set that counts as an absolute id.
#include "registry/data_set_registration.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "registry/datactl.h"
#include "support/dataset_builder.h"

namespace {

namespace fs = std::filesystem;

// Fixture giving each test a workstation of its own for its whole run, plus helpers that make data
// set directories under that workstation and run registrations in parallel child processes.
class DataSetRegistrationTest : public ::testing::Test {
  protected:
    // A directory of the workstation, made, as a stored path with its separator.
    std::string Dir(const std::string& name) {
        // Makes the host directory root()/sets/<name> with any missing parents, so registration
        // sees a directory that exists.
        fs::create_directories(ws_.root() + "/sets/" + name);
        return ws_.root() + "/sets/" + name + "/";
    }

    // Runs `work(i)` for i = 0..count-1, each in a process of its own, all at once; what each
    // returned, in order (0 for one that died).
    static std::vector<uint32_t> InProcesses(int count, const std::function<uint32_t(int)>& work) {
        // One pipe per child: the read end stays with the parent and index i matches work(i). The
        // write end is closed in the parent before the next fork.
        std::vector<int> pipes;
        std::vector<pid_t> children;
        for (int i = 0; i < count; ++i) {
            int fds[2];
            if (pipe(fds) != 0) return {};
            const pid_t pid = fork();
            if (pid == 0) {
                const uint32_t result = work(i);
                // _exit ends the child without running exit handlers or the destructors of the
                // fixture and test framework it shares with the parent. The result travels as four
                // raw bytes, and a short write gives exit status 1.
                _exit(write(fds[1], &result, sizeof result) == sizeof result ? 0 : 1);
            }
            close(fds[1]);
            pipes.push_back(fds[0]);
            children.push_back(pid);
        }
        std::vector<uint32_t> results;
        for (int i = 0; i < count; ++i) {
            uint32_t result = 0;
            // A short or failed read, for example from a child that crashed, is recorded as 0,
            // which is never a registered id.
            if (read(pipes[i], &result, sizeof result) != sizeof result) result = 0;
            close(pipes[i]);
            // Each child is reaped after its pipe is read, so results follow i and not the order
            // in which the children finished.
            waitpid(children[i], nullptr, 0);
            results.push_back(result);
        }
        return results;
    }

    testing_support::ScopedWorkstation ws_;
};

TEST_F(DataSetRegistrationTest, ProgramsRegisteringAtOnceAllSucceedUnderIdsOfTheirOwn) {
    constexpr int kPrograms = 6;
    std::vector<std::string> dirs;
    for (int i = 0; i < kPrograms; ++i) dirs.push_back(Dir(std::to_string(i)));
    // Every program wants the same id, as samples written from the same sources do.
    const std::vector<uint32_t> ids = InProcesses(kPrograms, [&dirs](int i) {
        DataSetRegistration r;
        r.path = dirs[static_cast<size_t>(i)];
        r.wantedId = 3014567800u;
        uint32_t id = 0;
        return Zo_RegisterDataSet(r, &id) == RegistrationResult::kAppended ? id : 0;
    });
    // The set has six members only if no two processes were handed the same id.
    const std::set<uint32_t> distinct(ids.begin(), ids.end());
    EXPECT_EQ(distinct.size(), static_cast<size_t>(kPrograms));
    EXPECT_EQ(distinct.count(0), 0u) << "every one registered";
    // Exactly one process keeps 3014567800; each of the other five must have been moved to a
    // different free id.
    EXPECT_EQ(distinct.count(3014567800u), 1u) << "one got the id it wanted";
    for (int i = 0; i < kPrograms; ++i) {
        std::string path, descr;
        EXPECT_EQ(Zo_DataPath(ids[static_cast<size_t>(i)], path, descr), 1);
        EXPECT_EQ(path, dirs[static_cast<size_t>(i)]);
    }
}

TEST_F(DataSetRegistrationTest, TheDirectoryAndTheWantedIdDecideAndTheClaimComesFirst) {
    const std::string one = Dir("one"), two = Dir("two");
    uint32_t id = 0;
    DataSetRegistration r;
    r.path = one;
    r.descr = "First";
    r.wantedId = 7;
    std::vector<uint32_t> claimed;
    r.claim = [&claimed](uint32_t taken) {
        claimed.push_back(taken);
        return true;
    };
    // The first registration of `one` gets the wanted id 7, and the claim hook is called with 7
    // before the record is written.
    ASSERT_EQ(Zo_RegisterDataSet(r, &id), RegistrationResult::kAppended);
    EXPECT_EQ(id, 7u);

    r.descr = "First again";
    r.wantedId = 9;
    EXPECT_EQ(Zo_RegisterDataSet(r, &id), RegistrationResult::kUpdated);
    EXPECT_EQ(id, 7u) << "the directory keeps its id";
    r.refuseRegistered = true;
    // With refuseRegistered, an already registered directory is reported rather than updated, and
    // the out id still carries its registered 7.
    EXPECT_EQ(Zo_RegisterDataSet(r, &id), RegistrationResult::kDirectoryTaken);
    EXPECT_EQ(id, 7u);

    // Resetting r drops the recording claim hook, so later registrations cannot add to `claimed`.
    r = DataSetRegistration();
    r.path = two;
    r.wantedId = 7;
    r.wantedOnly = true;
    // wantedOnly forbids falling back to another id, so the taken 7 gives kIdTaken.
    EXPECT_EQ(Zo_RegisterDataSet(r, &id), RegistrationResult::kIdTaken);
    r.claim = [](uint32_t) { return false; };
    r.wantedOnly = false;
    EXPECT_EQ(Zo_RegisterDataSet(r, &id), RegistrationResult::kNotClaimed);
    std::string path, descr;
    EXPECT_EQ(Zo_DataPath(8, path, descr), 0) << "nothing written when the claim fails";
    r.claim = nullptr;
    EXPECT_EQ(Zo_RegisterDataSet(r, &id), RegistrationResult::kAppended);
    EXPECT_EQ(id, 8u) << "the next free id";

    // Both recorded claims carry 7: before the reset, the directory's existing id, not the later
    // wanted 9, is what gets claimed.
    EXPECT_EQ(claimed, (std::vector<uint32_t>{7, 7}));
    EXPECT_EQ(Zo_DataPath(7, path, descr), 1);
    EXPECT_EQ(descr, "First again");
    r.path = "relative\\dir\\";
    // A relative backslash path is refused outright with kFailed.
    EXPECT_EQ(Zo_RegisterDataSet(r, &id), RegistrationResult::kFailed);
}

TEST_F(DataSetRegistrationTest, NewDataIdsAreNeverGivenTwice) {
    // 2 is the result for a newly appended record; it places a registered id between the clock
    // value and the ids expected next.
    ASSERT_EQ(Zo_UpdateDatactl(1700000001u, 0, Dir("x").c_str(), ""), 2);
    // Programs making data sets in the same second of the clock.
    const std::vector<uint32_t> ids = InProcesses(4, [](int) { return Zo_TakeNewDataId(1700000000u); });
    // The four processes get the clock value itself and then 1700000002..1700000004. They skip the
    // registered 1700000001, and no two processes share an id.
    EXPECT_EQ(std::set<uint32_t>(ids.begin(), ids.end()),
              (std::set<uint32_t>{1700000000u, 1700000002u, 1700000003u, 1700000004u}))
        << "the registered id is passed over";
    // The ids already given are remembered across processes, so a clock value of 5, below all of
    // them, gets one past the highest given, 1700000005.
    EXPECT_EQ(Zo_TakeNewDataId(5), 1700000005u) << "an earlier clock never goes back to a given id";
}

TEST_F(DataSetRegistrationTest, AnAbsoluteIdLeadsToTheDataSetThatCountsAsIt) {
    // Record a's DATAID is 3014567800 and its ABS_DATAID is 1234567890; c's ABS_DATAID 20 equals
    // b's DATAID.
    ASSERT_EQ(Zo_UpdateDatactl(3014567800u, 1234567890u, Dir("a").c_str(), ""), 2);
    ASSERT_EQ(Zo_UpdateDatactl(20, 0, Dir("b").c_str(), ""), 2);
    ASSERT_EQ(Zo_UpdateDatactl(30, 20, Dir("c").c_str(), ""), 2);
    const struct {
        uint32_t absId, dataId;
    } cases[] = {
        {1234567890u, 3014567800u},  // by its ABS_DATAID
        {20, 20},                    // by its DATAID, having no ABS_DATAID (before 30, which counts as 20)
        {3014567800u, 3014567800u},  // counts as nothing registered: kept
        {0, 0},
    };
    // Each case is reported with its absId, so a failing row can be named.
    for (const auto& c : cases) EXPECT_EQ(Zo_DataIdForAbsDataId(c.absId), c.dataId) << c.absId;
}

}  // namespace
