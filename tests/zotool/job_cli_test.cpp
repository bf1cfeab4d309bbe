// `zotool job show` and `zotool job resolve`: the dump on standard output, nothing else, and the
// resolved job written back as job text.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "dictionary/dictionary_fixture.h"
#include "job/hformula.h"
#include "job/job_access.h"
#include "support/file_bytes.h"
#include "support/temp_dir.h"
#include "zotool_run.h"

namespace {

using job_test::Dumped;
using job_test::WithoutAddress;
using testing::HasSubstr;
using zotool_test::Outcome;
using zotool_test::Zotool;

// Builds the path of a job fixture below tests/fixtures/job in the tree named by the ZO_SOURCE_DIR
// macro.
std::string Fixture(const char* name) { return std::string(ZO_SOURCE_DIR) + "/tests/fixtures/job/" + name; }

TEST(JobCliTest, ShowPrintsTheDumpOfTheJobAsRead) {
    const std::string path = Fixture("manual_weight.job");
    // Standard error is discarded, so run.out holds only standard output, which must be the dump
    // and nothing more.
    const Outcome run = Zotool("job show '" + path + "' 2>/dev/null");
    ASSERT_EQ(run.status, 0) << run.out;
    // Reads the same file directly with HFormula::TxtRead to get the expected dump; both sides
    // pass through WithoutAddress, so only what it keeps must match.
    HFormula job;
    std::FILE* file = std::fopen(path.c_str(), "r");
    ASSERT_NE(file, nullptr);
    job.TxtRead(file);
    std::fclose(file);
    EXPECT_EQ(WithoutAddress(run.out), WithoutAddress(Dumped(job)));
}

TEST(JobCliTest, ShowRefusesAMissingFileAndAnEmptyJob) {
    testing_support::TempDir dir;
    // The file is never created in the fresh temporary directory, so opening it fails with status
    // 1.
    Outcome run = Zotool("job show '" + dir.File("none.job") + "'");
    EXPECT_EQ(run.status, 1);
    EXPECT_THAT(run.out, HasSubstr("cannot open"));
    // A file that is no job gets its error and no dump of an empty job before it.
    for (const char* text : {"\n\n", "remember the lid\n"}) {
        testing_support::WriteFile(dir.File("notjob.txt"), text);
        // The redirections are applied in order: stderr goes to the captured stdout first, then
        // stdout goes to /dev/null, so run.out holds only the error text.
        run = Zotool("job show '" + dir.File("notjob.txt") + "' 2>&1 >/dev/null");
        EXPECT_EQ(run.status, 1);
        EXPECT_THAT(run.out, HasSubstr("holds no job lines"));
        // A second run that discards stderr must print nothing on stdout, so no dump of an empty
        // job comes before the error.
        EXPECT_EQ(Zotool("job show '" + dir.File("notjob.txt") + "' 2>/dev/null").out, "");
    }
}

using JobResolveCliTest = dictionary_test::SampleTest;

TEST_F(JobResolveCliTest, ResolveDumpsTheResolvedJobAndWritesItBack) {
    testing_support::TempDir dir;
    const std::string out = dir.File("resolved.job");
    // summary_.data_id names the sample data set that the SampleTest fixture provides.
    const Outcome run = Zotool("job resolve '" + Fixture("standard_by_text.job") + "' --dataid " +
                               std::to_string(summary_.data_id) + " --write '" + out + "' 2>/dev/null");
    ASSERT_EQ(run.status, 0) << run.out;
    // The newlines on both sides make the message a whole line of its own after the dump.
    EXPECT_THAT(run.out, HasSubstr("\nresolved job written to " + out + "\n"));
    EXPECT_THAT(run.out, HasSubstr("\nPrd/Spd:    1 - \"Interior wall paint\";  2- \"Interior silk\""));
    EXPECT_THAT(run.out, HasSubstr("Database Info: Id=" + std::to_string(summary_.data_id) +
                                   ", Descr= \"Sample tinting data\""));
    // The written file is read back and must hold the product, colour and can lines of the
    // resolved job.
    const std::string written = testing_support::ReadFile(out);
    EXPECT_THAT(written, HasSubstr("\n@PRD   #1   \"Interior wall paint\" #2   \"Interior silk\" "));
    EXPECT_THAT(written, HasSubstr("\n@CLR   #1   "));
    EXPECT_THAT(written, HasSubstr("\n@CAN   #9   \"15 kg\" 15000.0000  $1$  "));
}

TEST_F(JobResolveCliTest, ADataSetThatIsNotRegisteredIsRefusedWithoutADump) {
    testing_support::TempDir dir;
    const std::string out = dir.File("resolved.job");
    const std::string unregistered = dir.File("unregistered.job");
    // This job names data set 999 itself in its @GDT line, so the second command needs no
    // --dataid; both ways of asking for an unregistered set must fail alike.
    testing_support::WriteFile(unregistered, "@GDT   #999\n@CLR   #1\n@END\n");
    for (const std::string& resolve :
         {"job resolve '" + Fixture("standard_by_text.job") + "' --dataid 999 --write '" + out + "'",
          "job resolve '" + unregistered + "' --write '" + out + "'"}) {
        SCOPED_TRACE(resolve);
        Outcome run = Zotool(resolve + " 2>&1 >/dev/null");
        EXPECT_EQ(run.status, 1);
        EXPECT_THAT(run.out, HasSubstr("data set 999 is not registered"));
        // Nothing is printed on stdout, and the --write target is never created.
        EXPECT_EQ(Zotool(resolve + " 2>/dev/null").out, "");
        EXPECT_FALSE(std::filesystem::exists(out));
    }
}

TEST_F(JobResolveCliTest, WriteReplacesAJobTextButNoOtherFile) {
    testing_support::TempDir dir;
    const std::string resolve = "job resolve '" + Fixture("standard_by_text.job") + "' --dataid " +
                                std::to_string(summary_.data_id) + " --write '";
    // A file that is no job text (a note, a table named by mistake) stays as it is.
    testing_support::WriteFile(dir.File("notes.txt"), "shop notes\n");
    // notes.txt has content but no job lines, so resolve refuses to replace it and its bytes are
    // compared afterwards.
    Outcome run = Zotool(resolve + dir.File("notes.txt") + "' 2>&1 >/dev/null");
    EXPECT_EQ(run.status, 1);
    EXPECT_THAT(run.out, HasSubstr("holds no job lines: not replaced"));
    EXPECT_EQ(testing_support::ReadFile(dir.File("notes.txt")), "shop notes\n");
    // The temporary directory itself is given as the --write target.
    run = Zotool(resolve + dir.path() + "' 2>&1 >/dev/null");
    EXPECT_EQ(run.status, 1);
    EXPECT_THAT(run.out, HasSubstr("is a directory"));
    // A job text is replaced by the resolved job.
    testing_support::WriteFile(dir.File("old.job"), "@CLR   \"OLD\" \n@END\n");
    run = Zotool(resolve + dir.File("old.job") + "' 2>/dev/null");
    EXPECT_EQ(run.status, 0) << run.out;
    EXPECT_THAT(testing_support::ReadFile(dir.File("old.job")), HasSubstr("\n@CAN   #9   \"15 kg\""));
}

}  // namespace
