/*
 * Checks IsProgramRunning by name against a live child, plus error text lookup and the default
 * error notice. The fixture copies /bin/sleep under a name unique to this test process and starts
 * it without waiting. TearDown kills and reaps the child unless a test has already done so and
 * cleared handle_.
 */
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "host/recording_process_mgr.h"
#include "platform/notice.h"
#include "support/scoped_env.h"
#include "support/temp_dir.h"

namespace {

using host_test::RecordingProcessMgr;
using host_test::WriteFile;

// A sleeping child under a program name no other process on the machine has.
class RunningProgramTest : public testing::Test {
  protected:
    void SetUp() override {
        name_ = "zo-sleeper-" + std::to_string(::getpid());
        program_ = tmp_.File(name_);
        std::filesystem::copy_file("/bin/sleep", program_);
        std::filesystem::permissions(program_, std::filesystem::perms::owner_all);
        handle_ = mgr_.Execute(program_, "30", "", 0);
        ASSERT_NE(handle_, 0u);
    }
    // handle_ is 0 when SetUp failed or a test reaped the child itself.
    void TearDown() override {
        if (handle_ != 0) {
            ::kill(static_cast<pid_t>(handle_), SIGKILL);
            CProcessMgr::Wait(handle_);
        }
    }

    testing_support::TempDir tmp_;
    testing_support::ScopedEnv root_{"ZO_ROOT", tmp_.path()};
    RecordingProcessMgr mgr_;
    std::string name_;
    std::string program_;
    uint32_t handle_ = 0;
};

TEST_F(RunningProgramTest, FoundByNamePathOrShortcut) {
    ASSERT_EQ(CProcessMgr::InitToolhelp32(), 1);
    const std::string link = tmp_.File("sleeper-link");
    std::filesystem::create_symlink(program_, link);
    const std::string entry = tmp_.File("sleeper.desktop");
    WriteFile(entry, "[Desktop Entry]\nType=Application\nExec=" + program_ + " %f\n");

    for (const std::string& asked : {name_, program_, link, entry, "C:\\Tools\\" + name_}) {
        EXPECT_EQ(CProcessMgr::IsProgramRunning(asked), handle_) << asked;
    }
    EXPECT_EQ(CProcessMgr::IsProgramRunning(name_ + "x"), 0u);
    EXPECT_EQ(CProcessMgr::IsProgramRunning(name_.substr(1)), 0u);
    EXPECT_EQ(CProcessMgr::IsProgramRunning(std::string()), 0u);
}

// After the child is reaped the name lookup returns 0. handle_ is cleared so TearDown does not
// kill a pid that may have been reused.
TEST_F(RunningProgramTest, GoneOnceEnded) {
    ASSERT_EQ(::kill(static_cast<pid_t>(handle_), SIGTERM), 0);
    EXPECT_EQ(CProcessMgr::Wait(handle_), 128u + SIGTERM);
    handle_ = 0;
    EXPECT_EQ(CProcessMgr::IsProgramRunning(name_), 0u);
}

// On success GetErrorText writes the system message and returns 1. For an unknown code it returns
// 0 and leaves the string alone.
TEST(ErrorText, SystemTextsAndTheirAbsence) {
    std::string text = "untouched";
    EXPECT_EQ(CProcessMgr::GetErrorText(ENOENT, &text), 1);
    EXPECT_EQ(text, "No such file or directory");
    text = "untouched";
    EXPECT_EQ(CProcessMgr::GetErrorText(99999, &text), 0);
    EXPECT_EQ(text, "untouched");
}

// The base class reports through the platform notice handler: title "Error", and text made of the
// name, CRLF and the message, or "Unknown error." when there is none. The previous handler is
// restored before asserting.
TEST(ErrorText, DefaultReportIsANoticeWithNameAndText) {
    std::vector<std::pair<std::string, std::string>> notices;
    platform::NoticeHandler previous = platform::SetNoticeHandler(
        [&notices](const std::string& title, const std::string& text) { notices.emplace_back(title, text); });
    CProcessMgr mgr;
    EXPECT_EQ(mgr.Execute("/nonexistent/dispense", "", "", 1), 0u);
    mgr.OnExecError(99999, "viewer");
    platform::SetNoticeHandler(previous);

    ASSERT_EQ(notices.size(), 2u);
    EXPECT_EQ(notices[0].first, "Error");
    EXPECT_EQ(notices[0].second, "/nonexistent/dispense\r\nNo such file or directory");
    EXPECT_EQ(notices[1].second, "viewer\r\nUnknown error.");
}

}  // namespace
