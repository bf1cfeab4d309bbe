/*
 * Checks how CProcessMgr follows shortcuts and finds programs. GetLinkInfo reads the target of a
 * symbolic link, or the Exec key of a .desktop file, and expands %NAME% references. Execute runs
 * such targets. FindExecutableA decides whether a path, a PATH program or a document with a
 * default program can be started. CompareFilenames tells whether two paths name one file. The
 * fixture sets ZO_ROOT to a temporary directory and ZO_TEST_TOOLS to a fixed value for the
 * expansion cases.
 */
#include "host/process_shortcut.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <string>

#include "host/recording_process_mgr.h"
#include "support/scoped_env.h"
#include "support/temp_dir.h"

namespace {

using host_test::RecordingProcessMgr;
using host_test::WriteFile;
using testing_support::ScopedEnv;

class ShortcutTest : public testing::Test {
  protected:
    testing_support::TempDir tmp_;
    ScopedEnv root_{"ZO_ROOT", tmp_.path()};
    ScopedEnv tools_{"ZO_TEST_TOOLS", std::string("/opt/tint")};
    RecordingProcessMgr mgr_;
};

// One GetLinkInfo case; the link or file is created under the given name before the call.
struct LinkCase {
    const char* name;        // file created in the test directory
    const char* symlink_to;  // target of a symbolic link, or null for a file
    const char* content;     // content of the file
    const char* target;      // expected target ("{tmp}" = test directory), null when no shortcut
};

void PrintTo(const LinkCase& c, std::ostream* os) { *os << c.name; }

class GetLinkInfoTest : public ShortcutTest, public testing::WithParamInterface<LinkCase> {};

// target starts as "untouched" so refusals can be seen to leave it alone. A leading {tmp} in the
// expectation becomes the test directory.
TEST_P(GetLinkInfoTest, ReadsTheTargetOrRefuses) {
    const LinkCase& c = GetParam();
    const std::string path = tmp_.File(c.name);
    if (c.symlink_to != nullptr) {
        std::filesystem::create_symlink(c.symlink_to, path);
    } else {
        WriteFile(path, c.content);
    }
    std::string target = "untouched";
    ASSERT_EQ(CProcessMgr::GetLinkInfo(path, &target), c.target != nullptr ? 1 : 0);
    if (c.target == nullptr) {
        EXPECT_EQ(target, "untouched");
        return;
    }
    std::string expected = c.target;
    if (expected.rfind("{tmp}", 0) == 0) expected.replace(0, 5, tmp_.path());
    EXPECT_EQ(target, expected);
}

// A relative link target resolves against the link's directory, and an unset %NAME% stays literal.
// In .desktop files only the Exec key of the [Desktop Entry] group counts, with spaces around =
// allowed. Exec[de], TryExec and Executable are ignored, and only the program is returned, with
// quoted spaces kept and arguments dropped. The suffix matches in any letter case; a .txt file is
// never a shortcut.
INSTANTIATE_TEST_SUITE_P(
    Shortcuts, GetLinkInfoTest,
    testing::Values(
        LinkCase{"absolute", "/usr/bin/viewer", nullptr, "/usr/bin/viewer"},
        LinkCase{"relative", "bin/viewer", nullptr, "{tmp}/bin/viewer"},
        LinkCase{"expanded", "%ZO_TEST_TOOLS%/viewer", nullptr, "/opt/tint/viewer"},
        LinkCase{"unknown-variable", "/srv/%ZO_TEST_UNSET_X%/viewer", nullptr,
                 "/srv/%ZO_TEST_UNSET_X%/viewer"},
        LinkCase{"quoted.desktop", nullptr,
                 "[Desktop Entry]\r\nName=Viewer\r\nExec=\"/opt/my tools/viewer\" --open %f\r\n",
                 "/opt/my tools/viewer"},
        LinkCase{"spaced.DESKTOP", nullptr, "# viewer\n[Desktop Entry]\nExec[de]=other\nExec = viewer %U\n",
                 "viewer"},
        LinkCase{"other-group.desktop", nullptr, "[Desktop Action New]\nExec=viewer --new\n", nullptr},
        LinkCase{"no-exec.desktop", nullptr, "[Desktop Entry]\nExecutable=viewer\nTryExec=viewer\n", nullptr},
        LinkCase{"empty-exec.desktop", nullptr, "[Desktop Entry]\nExec=\n", nullptr},
        LinkCase{"open-quote.desktop", nullptr, "[Desktop Entry]\nExec=\"viewer\n", nullptr},
        LinkCase{"plain.txt", nullptr, "[Desktop Entry]\nExec=viewer\n", nullptr}));

// A missing file returns 0.
TEST_F(ShortcutTest, MissingFileIsNoShortcut) {
    std::string target;
    EXPECT_EQ(CProcessMgr::GetLinkInfo(tmp_.File("missing.desktop"), &target), 0);
}

// Only references to set variables are replaced. A lone %, an empty %% and an unset name stay as
// written. A stray % earlier in the text, as in "100% sure", does not stop a later reference from
// expanding.
TEST(ExpandEnvironmentReferences, ReplacesOnlyKnownNames) {
    ScopedEnv tools("ZO_TEST_TOOLS", std::string("/opt/tint"));
    ScopedEnv unset("ZO_TEST_UNSET_X", std::nullopt);
    const std::pair<const char*, const char*> cases[] = {
        {"%ZO_TEST_TOOLS%\\bin", "/opt/tint\\bin"},
        {"100% sure %ZO_TEST_TOOLS%", "100% sure /opt/tint"},
        {"%ZO_TEST_UNSET_X%%ZO_TEST_TOOLS%", "%ZO_TEST_UNSET_X%/opt/tint"},
        {"%%", "%%"},
        {"50%", "50%"},
        {"no reference", "no reference"},
    };
    for (const auto& [text, expanded] : cases) {
        EXPECT_EQ(process::ExpandEnvironmentReferences(text), expanded) << text;
    }
}

// The script exits with its first argument plus 1, which proves both that the target ran and that
// the parameter reached it. 4 gives 5 through the link, and 5 gives 6 through the .desktop entry,
// so its %F is not passed on.
TEST_F(ShortcutTest, ExecuteStartsTheShortcutsTarget) {
    const std::string script = tmp_.File("dispense.sh");
    WriteFile(script, "#!/bin/sh\nexit $(($1 + 1))\n", 0755);
    std::filesystem::create_symlink(script, tmp_.File("dispense"));
    WriteFile(tmp_.File("dispense.desktop"), "[Desktop Entry]\nExec=" + script + " %F\n");

    EXPECT_EQ(mgr_.Execute(tmp_.File("dispense"), "4", "", 1), 5u);
    EXPECT_EQ(mgr_.Execute(tmp_.File("dispense.desktop"), "5", "", 1), 6u);
    EXPECT_TRUE(mgr_.errors.empty());
}

// PATH is set to the test's bin directory, so a bare name is found only if it was placed there.
class FindExecutableTest : public ShortcutTest {
  protected:
    // Puts a stand-in xdg-mime on PATH that answers `default_program` for the document's type.
    void FakeXdgMime(const std::string& default_program) {
        // The script answers the filetype query with text/plain and the default query with the
        // given program; an empty answer means no default program.
        std::filesystem::create_directory(tmp_.File("bin"));
        WriteFile(tmp_.File("bin/xdg-mime"),
                  "#!/bin/sh\ncase \"$2\" in\n  filetype) echo text/plain ;;\n  default) echo '" +
                      default_program + "' ;;\nesac\n",
                  0755);
    }

    // Every test has a document to ask about.
    void SetUp() override { WriteFile(tmp_.File("report.txt"), "colour report\n"); }

    ScopedEnv path_{"PATH", tmp_.File("bin")};
};

// The second argument asks for a failure report: with 0 nothing is recorded, and with 1 a missing
// file records ENOENT and its path. sh is not found because PATH holds only bin.
TEST_F(FindExecutableTest, ProgramsAreFoundDirectlyOrInPath) {
    WriteFile(tmp_.File("bin-tool"), "#!/bin/sh\n", 0755);
    std::filesystem::create_directory(tmp_.File("bin"));
    WriteFile(tmp_.File("bin/viewer"), "#!/bin/sh\n", 0755);
    EXPECT_EQ(mgr_.FindExecutableA(tmp_.File("bin-tool"), 1), 1);
    EXPECT_EQ(mgr_.FindExecutableA("viewer", 1), 1);
    EXPECT_EQ(mgr_.FindExecutableA("/bin/true", 1), 1);
    EXPECT_TRUE(mgr_.errors.empty());

    EXPECT_EQ(mgr_.FindExecutableA("sh", 0), 0) << "only PATH is searched";
    EXPECT_EQ(mgr_.FindExecutableA(tmp_.File("missing"), 0), 0);
    EXPECT_TRUE(mgr_.errors.empty()) << "no report asked for";
    EXPECT_EQ(mgr_.FindExecutableA(tmp_.File("missing"), 1), 0);
    ASSERT_EQ(mgr_.errors.size(), 1u);
    EXPECT_EQ(mgr_.errors[0].error, static_cast<uint32_t>(ENOENT));
    EXPECT_EQ(mgr_.errors[0].name, tmp_.File("missing"));
}

// A document counts as startable when xdg-mime names a default program for its type; a directory
// does not count.
TEST_F(FindExecutableTest, DocumentWithADefaultProgram) {
    FakeXdgMime("org.example.viewer.desktop");
    EXPECT_EQ(mgr_.FindExecutableA(tmp_.File("report.txt"), 1), 1);
    EXPECT_TRUE(mgr_.errors.empty());
    EXPECT_EQ(mgr_.FindExecutableA(tmp_.path(), 0), 0) << "a directory is no document";
}

// With an empty default program the document is refused, and EACCES is reported.
TEST_F(FindExecutableTest, DocumentWithoutADefaultProgram) {
    FakeXdgMime("");
    EXPECT_EQ(mgr_.FindExecutableA(tmp_.File("report.txt"), 1), 0);
    ASSERT_EQ(mgr_.errors.size(), 1u);
    EXPECT_EQ(mgr_.errors[0].error, static_cast<uint32_t>(EACCES));
}

// No bin directory exists on PATH here, so xdg-mime cannot run and the document is refused.
TEST_F(FindExecutableTest, DocumentWhenXdgMimeIsNotInstalled) {
    EXPECT_EQ(mgr_.FindExecutableA(tmp_.File("report.txt"), 0), 0);
}

// A result of 0 means equal. Paths match when they name the same existing file: a '..' step, a
// symbolic link, and a backslash path in other letter case all match a.dbf. A missing file never
// equals itself.
TEST_F(ShortcutTest, CompareFilenamesByIdentity) {
    WriteFile(tmp_.File("a.dbf"), "a");
    WriteFile(tmp_.File("b.dbf"), "b");
    std::filesystem::create_directory(tmp_.File("sub"));
    std::filesystem::create_symlink(tmp_.File("a.dbf"), tmp_.File("a-link"));
    EXPECT_EQ(CProcessMgr::CompareFilenames(tmp_.File("a.dbf"), tmp_.File("sub/../a.dbf")), 0);
    EXPECT_EQ(CProcessMgr::CompareFilenames(tmp_.File("a.dbf"), tmp_.File("a-link")), 0);
    EXPECT_EQ(CProcessMgr::CompareFilenames(tmp_.File("a.dbf"), tmp_.path() + "\\A.DBF"), 0);
    EXPECT_NE(CProcessMgr::CompareFilenames(tmp_.File("a.dbf"), tmp_.File("b.dbf")), 0);
    EXPECT_NE(CProcessMgr::CompareFilenames(tmp_.File("missing"), tmp_.File("missing")), 0);
}

}  // namespace
