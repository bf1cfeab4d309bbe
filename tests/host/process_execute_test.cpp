/*
 * Runs real child processes through RecordingProcessMgr, whose errors list records each reported
 * errno and name, and checks Execute, Wait and IsProgramRunning of CProcessMgr. Execute takes
 * either a file with a parameter text or one command text, a program with arguments optionally
 * preceded by "cd dir ;". With wait 1 it returns the exit code; with 0 it returns a handle equal
 * to the child's pid, which is later passed to Wait to reap. Each test gets a temporary directory
 * set as ZO_ROOT, and SetUp refuses to start while an earlier child is unreaped.
 */
#include <dirent.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "host/recording_process_mgr.h"
#include "support/scoped_env.h"
#include "support/temp_dir.h"

namespace {

using host_test::HasUnreapedChild;
using host_test::ReadFile;
using host_test::RecordingProcessMgr;
using host_test::WriteFile;

// The count includes '.', '..' and the descriptor opendir itself holds, so only the difference
// between two calls means anything. Where /proc is absent it returns 0.
int OpenDescriptorCount() {
    int count = 0;
    if (DIR* dir = ::opendir("/proc/self/fd")) {
        while (::readdir(dir) != nullptr) ++count;
        ::closedir(dir);
    }
    return count;
}

// Replaces every "{tmp}" in `text` by `dir`.
std::string InDir(std::string text, const std::string& dir) {
    // The search resumes after the inserted text, so a dir that itself contains "{tmp}" cannot
    // loop. For example, "a{tmp}b" with "/t" becomes "a/tb".
    for (size_t at = text.find("{tmp}"); at != std::string::npos; at = text.find("{tmp}", at + dir.size())) {
        text.replace(at, 5, dir);
    }
    return text;
}

class ExecuteTest : public testing::Test {
  protected:
    void SetUp() override { ASSERT_FALSE(HasUnreapedChild()) << "a child leaked from an earlier test"; }

    // A script that writes each of its arguments on a line of `out`.
    std::string ArgumentRecorder(const std::string& name, const std::string& out) {
        const std::string path = tmp_.File(name);
        // The whole loop is redirected into out, so each run replaces the file and only the last
        // call's arguments remain. 0755 makes the script executable.
        WriteFile(path, "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > '" + out + "'\n", 0755);
        return path;
    }

    // tmp_ must be built before root_ points ZO_ROOT at it. Members are destroyed in reverse
    // order, so mgr_ goes first.
    testing_support::TempDir tmp_;
    testing_support::ScopedEnv root_{"ZO_ROOT", tmp_.path()};
    RecordingProcessMgr mgr_;
};

// A waited run: the file, its parameter text and the exit code Execute must return.
struct ExitCase {
    const char* file;
    const char* params;
    uint32_t exit_code;
};

void PrintTo(const ExitCase& c, std::ostream* os) { *os << c.file << ' ' << c.params; }

class ExecuteExitCodeTest : public ExecuteTest, public testing::WithParamInterface<ExitCase> {};

// pid starts at 12345 so the test can see that a waited run leaves it untouched. Matching
// descriptor counts show no pipe or descriptor of the child stays open.
TEST_P(ExecuteExitCodeTest, WaitingReturnsTheExitCodeAndLeavesNothingOpen) {
    const int descriptors = OpenDescriptorCount();
    uint32_t pid = 12345;
    EXPECT_EQ(mgr_.Execute(GetParam().file, GetParam().params, "", 1, &pid), GetParam().exit_code);
    EXPECT_TRUE(mgr_.errors.empty());
    EXPECT_EQ(pid, 12345u) << "a waited-for child has no id to hand out";
    EXPECT_FALSE(HasUnreapedChild());
    EXPECT_EQ(OpenDescriptorCount(), descriptors);
}

// The bare 'true' needs a PATH lookup. A shell killed by SIGTERM reports 128 plus the signal
// number.
INSTANTIATE_TEST_SUITE_P(Children, ExecuteExitCodeTest,
                         testing::Values(ExitCase{"/bin/true", "", 0}, ExitCase{"/bin/false", "", 1},
                                         ExitCase{"true", "", 0}, ExitCase{"/bin/sh", "-c \"exit 7\"", 7},
                                         ExitCase{"/bin/sh", "-c \"kill -TERM $$\"", 128 + SIGTERM}));

// The parameter text is split at spaces, with double quotes grouping, and each piece reaches the
// program as one literal argument. The $(touch ...) text arrives unchanged, so the file it names
// must not exist. "" becomes an empty argument, and x* is not expanded.
TEST_F(ExecuteTest, ParametersReachTheProgramAsSeparateLiteralArguments) {
    const std::string out = tmp_.File("args.txt");
    const std::string recorder = ArgumentRecorder("record.sh", out);
    const std::string params = "one \"two  three\" \"$(touch " + tmp_.File("injected") + ")\" ; \"\" x* `id`";
    ASSERT_EQ(mgr_.Execute(recorder, params, "", 1), 0u);
    EXPECT_EQ(ReadFile(out), "one\ntwo  three\n$(touch " + tmp_.File("injected") + ")\n;\n\nx*\n`id`\n");
    EXPECT_NE(::access(tmp_.File("injected").c_str(), F_OK), 0) << "parameter text ran a command";
}

// The cd part changes directory before the program runs: pwd writes there, and the bare name
// record.sh is found in that directory.
TEST_F(ExecuteTest, CommandRunsInItsDirectoryAndFindsRelativeProgramsThere) {
    ASSERT_EQ(::mkdir(tmp_.File("work").c_str(), 0755), 0);
    ASSERT_EQ(mgr_.Execute(InDir("cd \"{tmp}/work\" ; /bin/sh -c \"pwd > where.txt\"", tmp_.path()), 1), 0u);
    EXPECT_EQ(ReadFile(tmp_.File("work/where.txt")), tmp_.File("work") + "\n");

    ArgumentRecorder("record.sh", tmp_.File("args.txt"));
    ASSERT_EQ(mgr_.Execute(InDir("cd {tmp} ; record.sh \"a b\" c", tmp_.path()), 1), 0u);
    EXPECT_EQ(ReadFile(tmp_.File("args.txt")), "a b\nc\n");
    EXPECT_TRUE(mgr_.errors.empty());
}

TEST_F(ExecuteTest, StoredDrivePathsAreMapped) {
    ASSERT_EQ(::mkdir(tmp_.File("c").c_str(), 0755), 0);
    ASSERT_EQ(::mkdir(tmp_.File("c/tint").c_str(), 0755), 0);
    ArgumentRecorder("c/tint/record.sh", tmp_.File("args.txt"));
    ASSERT_EQ(mgr_.Execute("cd C:\\tint\\ ; record.sh mapped", 1), 0u);
    EXPECT_EQ(ReadFile(tmp_.File("args.txt")), "mapped\n");
    ASSERT_EQ(mgr_.Execute("C:\\tint\\record.sh", "again", "", 1), 0u);
    EXPECT_EQ(ReadFile(tmp_.File("args.txt")), "again\n");
}

// IsProgramRunning returns the pid while the child lives, 0 once it has ended but is not reaped,
// and -1 after Wait. waitid with WNOWAIT waits for the kill to land without taking the status, so
// Wait can still return 128 plus SIGKILL.
TEST_F(ExecuteTest, WithoutWaitingReturnsAHandleTheCallerWaitsOn) {
    uint32_t pid = 0;
    const uint32_t handle = mgr_.Execute("/bin/sleep", "30", "", 0, &pid);
    ASSERT_NE(handle, 0u);
    EXPECT_EQ(pid, handle);
    EXPECT_EQ(CProcessMgr::IsProgramRunning(handle), static_cast<int32_t>(handle));

    ASSERT_EQ(::kill(static_cast<pid_t>(handle), SIGKILL), 0);
    siginfo_t info{};
    ASSERT_EQ(::waitid(P_PID, handle, &info, WEXITED | WNOWAIT), 0);  // ended, not reaped
    EXPECT_EQ(CProcessMgr::IsProgramRunning(handle), 0);
    EXPECT_EQ(CProcessMgr::IsProgramRunning(handle), 0) << "asking must not consume the exit code";

    EXPECT_EQ(CProcessMgr::Wait(handle), 128u + SIGKILL);
    EXPECT_EQ(CProcessMgr::IsProgramRunning(handle), -1);
    EXPECT_FALSE(HasUnreapedChild());
}

// As a pid_t these values are 0, -1 and a negative number, which waitpid reads as a process group
// or any child. Each must fail with 0xFFFFFFFF or -1 and leave the sleeping child unreaped.
TEST_F(ExecuteTest, HandlesThatNameNoSingleProcessLeaveChildrenAlone) {
    const uint32_t handle = mgr_.Execute("/bin/sleep", "30", "", 0);
    ASSERT_NE(handle, 0u);
    for (uint32_t bad : {0u, 0xFFFFFFFFu, 0x80000000u}) {
        EXPECT_EQ(CProcessMgr::Wait(bad), 0xFFFFFFFFu) << bad;
        EXPECT_EQ(CProcessMgr::IsProgramRunning(bad), -1) << bad;
    }
    EXPECT_EQ(CProcessMgr::IsProgramRunning(handle), static_cast<int32_t>(handle)) << "the child was reaped";
    ::kill(static_cast<pid_t>(handle), SIGKILL);
    EXPECT_EQ(CProcessMgr::Wait(handle), 128u + SIGKILL);
}

// The first Wait reaps the child, so a second Wait on the same handle fails with 0xFFFFFFFF.
TEST_F(ExecuteTest, WaitReturnsTheExitCodeOfAChildStartedEarlier) {
    const uint32_t handle = mgr_.Execute("cd / ; /bin/sh -c \"exit 3\"", 0);
    ASSERT_NE(handle, 0u);
    EXPECT_EQ(CProcessMgr::Wait(handle), 3u);
    EXPECT_EQ(CProcessMgr::Wait(handle), 0xFFFFFFFFu) << "a handle is waited for once";
}

struct BadCommand {
    const char* command;  // "{tmp}" stands for the test's directory
    uint32_t error;
    const char* name;  // reported with the error
};

void PrintTo(const BadCommand& c, std::ostream* os) { *os << '[' << c.command << ']'; }

class BadCommandTest : public ExecuteTest, public testing::WithParamInterface<BadCommand> {};

// Each command is tried both waiting and not waiting, so two errors are expected. pid stays 0, and
// only the first report is compared.
TEST_P(BadCommandTest, FailsWithoutStartingAnything) {
    WriteFile(tmp_.File("notes.txt"), "not a program\n");
    const std::string command = InDir(GetParam().command, tmp_.path());
    uint32_t pid = 0;
    EXPECT_EQ(mgr_.Execute(command, 1, &pid), 0u);
    EXPECT_EQ(mgr_.Execute(command, 0, &pid), 0u);
    EXPECT_EQ(pid, 0u);
    ASSERT_EQ(mgr_.errors.size(), 2u);
    EXPECT_EQ(mgr_.errors[0].error, GetParam().error);
    EXPECT_EQ(mgr_.errors[0].name, InDir(GetParam().name, tmp_.path()));
    EXPECT_FALSE(HasUnreapedChild());
}

// Syntax faults (an open quote, cd without ';', an empty command, cd after the program) give
// EINVAL naming the whole command. A missing program or directory gives ENOENT naming just that
// part. cd to a file gives ENOTDIR, and a file or directory that cannot be executed gives EACCES.
INSTANTIATE_TEST_SUITE_P(
    Commands, BadCommandTest,
    testing::Values(BadCommand{"\"/bin/true", EINVAL, "\"/bin/true"},
                    BadCommand{"/bin/sh -c \"exit 1", EINVAL, "/bin/sh -c \"exit 1"},
                    BadCommand{"cd {tmp} /bin/true", EINVAL, "cd {tmp} /bin/true"},
                    BadCommand{"\"\"", EINVAL, "\"\""}, BadCommand{"", EINVAL, ""},
                    BadCommand{"/bin/true cd {tmp}", EINVAL, "/bin/true cd {tmp}"},
                    BadCommand{"{tmp}/missing-program", ENOENT, "{tmp}/missing-program"},
                    BadCommand{"zo-no-such-program", ENOENT, "zo-no-such-program"},
                    BadCommand{"cd {tmp} ; missing-program", ENOENT, "missing-program"},
                    BadCommand{"cd {tmp}/missing-dir ; /bin/true", ENOENT, "{tmp}/missing-dir"},
                    BadCommand{"cd {tmp}/notes.txt ; /bin/true", ENOTDIR, "{tmp}/notes.txt"},
                    BadCommand{"{tmp}/notes.txt", EACCES, "{tmp}/notes.txt"},
                    BadCommand{"{tmp}", EACCES, "{tmp}"}));

// In the file form, an empty file reports ENOENT, and an unclosed quote in the parameters reports
// EINVAL naming the file.
TEST_F(ExecuteTest, BadFileOrParametersFailWithoutStartingAnything) {
    EXPECT_EQ(mgr_.Execute("", "", "", 1), 0u);
    EXPECT_EQ(mgr_.Execute("/bin/true", "a \"open", "", 1), 0u);
    ASSERT_EQ(mgr_.errors.size(), 2u);
    EXPECT_EQ(mgr_.errors[0].error, static_cast<uint32_t>(ENOENT));
    EXPECT_EQ(mgr_.errors[1].error, static_cast<uint32_t>(EINVAL));
    EXPECT_EQ(mgr_.errors[1].name, "/bin/true");
    EXPECT_FALSE(HasUnreapedChild());
}

}  // namespace
