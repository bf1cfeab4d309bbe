/*
 * Tests Zo_GDataTreeCheck, which walks a data set's product and sub-product directories and makes
 * the missing ones. It can also report directories and files that belong to no product,
 * sub-product or table. The first flag sends findings to the trace channel, the second runs the
 * report-only first step, and the third runs the file check. An optional vector collects each
 * finding's text. Results seen here are 0 for a clean tree, 2 for findings of the first step, 4
 * for findings of the file check, and 1 for a directory that is no data set. The fixture's Build
 * writes two products whose Silk sub-product has no directory, and reads results back through the
 * recorded progress texts.
 */
#include "datasets/tree_check.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "maintenance_fixture.h"
#include "platform/file_system.h"
#include "platform/trace.h"

namespace {

using dataset_test::kDataDir;
using dataset_test::ProgressMessage;
using testing_support::DatasetBuilder;
using Strings = std::vector<std::string>;

class TreeCheckTest : public ::testing::Test {
  protected:
    // Interior (P1: Matt in S1, Silk in S2) and Facade (P2: Smooth in S1); Silk's directory is
    // missing, plus whatever `extraProducts` adds.
    void Build(const std::vector<std::pair<std::string, std::string>>& extraProducts = {}) {
        DatasetBuilder data(kDataDir);
        testing_support::TableBuilder& products = dataset_test::AddProductsAndOwners(data);
        int id = 3;
        for (const auto& [descr, path] : extraProducts)
            products.Row({{"ID", id++}, {"DESCR", descr}, {"PATH", path}});
        data.Table(Y_PARAM);
        // Mask tables are written only for Matt (P1\S1) and Smooth (P2\S1), so Silk's directory
        // P1\S2 does not exist after Build.
        data.SubProductTable(Y_MASK, "P1", "S1");
        data.SubProductTable(Y_MASK, "P2", "S1");
        ASSERT_TRUE(data.Write());
        CZotableEx tables;
        tables.SetDataDir(kDataDir);
        const std::string descr = "Tree";
        // Stores the version and description that mark the directory as a data set. Without them
        // the check returns 1, as a later test shows.
        ASSERT_TRUE(tables.SetGdataDescr(1.0, &descr));
    }

    std::string Dir(const std::string& below) const { return std::string(kDataDir) + below; }

    // Writes one byte to the host file behind a stored path, only so that the file exists.
    void Touch(const std::string& stored) { std::ofstream(ws_.Host(stored)) << "x"; }

    // Matches whole texts only, so "Facade *" and "Facade" are different findings.
    bool Shown(const std::string& text) const {
        const Strings texts = progress_.Texts();
        return std::find(texts.begin(), texts.end(), text) != texts.end();
    }

    testing_support::ScopedWorkstation ws_;
    dataset_test::RecordingProgress progress_;
};

// With every flag off, the check only makes directories. A trailing " *" on a shown text marks a
// directory it created. The position goes to 50 after the first of the two products and to 100
// after the second.
TEST_F(TreeCheckTest, CreatesAMissingSubproductDirectory) {
    Build();
    ASSERT_FALSE(platform::IsDirectory(Dir("P1\\S2")));
    EXPECT_EQ(Zo_GDataTreeCheck(kDataDir, &progress_, false, false, false), 0);
    EXPECT_TRUE(platform::IsDirectory(Dir("P1\\S2")));

    std::vector<ProgressMessage> expected = dataset_test::kOpening;
    const std::vector<ProgressMessage> run = {
        {platform::kProgressStep, 25, 0, ""},
        {platform::kProgressText, 1, 0, "Product directories"},
        {platform::kProgressStep, 50, 0, ""},
        {platform::kProgressText, 1, 0, "Interior"},
        {platform::kProgressText, 1, 0, "Interior : Matt"},
        {platform::kProgressText, 1, 0, "Interior : Silk *"},
        {platform::kProgressPosition, 50, 0, ""},
        {platform::kProgressText, 1, 0, "Facade"},
        {platform::kProgressText, 1, 0, "Facade : Smooth"},
        {platform::kProgressPosition, 100, 0, ""},
        {platform::kProgressText, 1, 0, "Data-set files"},
        {platform::kProgressStep, 75, 0, ""},
    };
    expected.insert(expected.end(), run.begin(), run.end());
    expected.insert(expected.end(), dataset_test::kClosing.begin(), dataset_test::kClosing.end());
    EXPECT_EQ(progress_.messages, expected);

    // Once made, the directory is simply shown; every step finds the tree clean.
    progress_.messages.clear();
    // On the second run the first and third steps find nothing, so the result is 0 and Silk is
    // shown without its star.
    EXPECT_EQ(Zo_GDataTreeCheck(kDataDir, &progress_, false, true, true), 0);
    EXPECT_TRUE(Shown("Interior : Silk"));
}

// A product whose directory had to be made is not searched for sub-products, so Smooth's S1 is
// neither shown nor created.
TEST_F(TreeCheckTest, AMissingProductDirectoryIsMadeWithoutVisitingItsSubproducts) {
    Build();
    std::filesystem::remove_all(ws_.Host(Dir("P2")));
    EXPECT_EQ(Zo_GDataTreeCheck(kDataDir, &progress_, false, false, false), 0);
    EXPECT_TRUE(platform::IsDirectory(Dir("P2")));
    EXPECT_TRUE(Shown("Facade *"));
    EXPECT_FALSE(Shown("Facade : Smooth *"));
    EXPECT_FALSE(platform::IsDirectory(Dir("P2\\S1")));
}

// Directories that are merely missing do not make the first step fail. With no other finding, the
// check returns 0 after creating them and lists each one as "created".
TEST_F(TreeCheckTest, AMissingDirectoryIsMadeAfterTheFirstStepAndListedWithTheFindings) {
    Build();
    std::filesystem::remove_all(ws_.Host(Dir("P2")));
    Strings findings;
    EXPECT_EQ(Zo_GDataTreeCheck(kDataDir, &progress_, false, true, true, &findings), 0);
    EXPECT_TRUE(platform::IsDirectory(Dir("P2")));
    EXPECT_TRUE(platform::IsDirectory(Dir("P1\\S2")));
    EXPECT_EQ(findings, (Strings{"Interior : Silk : directory C:\\GDATA\\01\\P1\\S2\\ created",
                                 "Facade : directory C:\\GDATA\\01\\P2\\ created"}));
    // What the check finds is listed too; a clean tree lists nothing.
    ASSERT_TRUE(platform::MakeDirectories(Dir("OLD")));
    findings.clear();
    // P1\S2 and P2 already exist from the run above, so OLD is the only finding, and it makes the
    // first step return 2.
    EXPECT_EQ(Zo_GDataTreeCheck(kDataDir, &progress_, false, true, true, &findings), 2);
    EXPECT_EQ(findings, Strings{"C:\\GDATA\\01\\OLD : directory of no product"});
    std::filesystem::remove_all(ws_.Host(Dir("OLD")));
    findings.clear();
    EXPECT_EQ(Zo_GDataTreeCheck(kDataDir, &progress_, false, true, true, &findings), 0);
    EXPECT_TRUE(findings.empty());
}

// Every product path outside a single directory below the data set is refused, including "A\\B",
// which stays inside it. Nothing is created for any of them.
TEST_F(TreeCheckTest, PathsThatLeaveTheDataSetAreRefused) {
    Build({{"Up", ".."}, {"Sideways", "..\\OUT"}, {"Elsewhere", "C:\\X"}, {"Below", "A\\B"}});
    EXPECT_EQ(Zo_GDataTreeCheck(kDataDir, &progress_, false, false, false), 0);
    EXPECT_TRUE(Shown("Up : directory \"..\" refused"));
    EXPECT_TRUE(Shown("Sideways : directory \"..\\OUT\" refused"));
    EXPECT_TRUE(Shown("Elsewhere : directory \"C:\\X\" refused"));
    EXPECT_TRUE(Shown("Below : directory \"A\\B\" refused"));
    EXPECT_FALSE(platform::FileExists("C:\\GDATA\\OUT"));
    EXPECT_FALSE(platform::FileExists("C:\\X"));
    EXPECT_FALSE(platform::FileExists(Dir("A")));
    // The first step reports them too.
    EXPECT_EQ(Zo_GDataTreeCheck(kDataDir, &progress_, false, true, false), 2);
}

// When the first step finds something, the check stops with 2. Missing directories are then only
// reported as "missing", and stray ones are listed but kept.
TEST_F(TreeCheckTest, TheFirstStepReportsAndDeletesNothing) {
    Build({{"Gone", "P3"}});
    ASSERT_TRUE(platform::MakeDirectories(Dir("OLD")));
    ASSERT_TRUE(platform::MakeDirectories(Dir("P1\\TMP")));
    EXPECT_EQ(Zo_GDataTreeCheck(kDataDir, &progress_, false, true, true), 2);
    const Strings found = {
        "Interior : Silk : directory C:\\GDATA\\01\\P1\\S2\\ missing",
        "C:\\GDATA\\01\\P1\\TMP : directory of no sub-product",
        "Gone : directory C:\\GDATA\\01\\P3\\ missing",
        "C:\\GDATA\\01\\OLD : directory of no product",
    };
    for (const std::string& text : found) EXPECT_TRUE(Shown(text)) << text;
    EXPECT_TRUE(platform::IsDirectory(Dir("OLD")));
    EXPECT_TRUE(platform::IsDirectory(Dir("P1\\TMP")));
    // The check ended there: nothing was created.
    EXPECT_FALSE(platform::IsDirectory(Dir("P3")));
    EXPECT_EQ(std::vector<ProgressMessage>(progress_.messages.end() - 3, progress_.messages.end()),
              dataset_test::kClosing);
}

// The file check alone returns 4. Backup files, indexes of no table and unknown files are
// reported, but a table's working file and a known table are not. Nothing is deleted.
TEST_F(TreeCheckTest, TheThirdStepReportsFilesThatAreNotTheDataSets) {
    Build();
    Touch(Dir("P1\\S1\\NOTES.TXT"));
    Touch(Dir("CNTS.BAK"));
    Touch(Dir("OLD.NTX"));                       // an index of no table here
    Touch(Dir("P1\\S1\\MASK.DBF.~zo.w.123.1"));  // the store's working file beside a table
    Touch(Dir("DISPS.DBF"));
    EXPECT_EQ(Zo_GDataTreeCheck(kDataDir, &progress_, false, false, true), 4);
    const Strings texts = progress_.Texts();
    Strings found;
    // Keeps only the file check's findings, in the order they were shown.
    std::copy_if(texts.begin(), texts.end(), std::back_inserter(found),
                 [](const std::string& text) { return text.find("not a file") != std::string::npos; });
    EXPECT_EQ(found, (Strings{
                         "C:\\GDATA\\01\\CNTS.BAK : not a file of the data set",
                         "C:\\GDATA\\01\\OLD.NTX : not a file of the data set",
                         "C:\\GDATA\\01\\P1\\S1\\NOTES.TXT : not a file of the data set",
                     }));
    EXPECT_TRUE(platform::FileExists(Dir("P1\\S1\\NOTES.TXT")));
}

TEST_F(TreeCheckTest, ADirectoryWithoutSettingsIsNoDataSet) {
    DatasetBuilder data(kDataDir);
    data.Table(Y_CNTS);
    ASSERT_TRUE(data.Write());
    // A directory holding a table but no stored settings is no data set: 1, and only the opening
    // and closing messages.
    EXPECT_EQ(Zo_GDataTreeCheck(kDataDir, &progress_, true, true, true), 1);
    EXPECT_EQ(progress_.messages, dataset_test::OpeningAndClosing());
    // An empty directory argument and a null progress sink are accepted, and give the same 1.
    EXPECT_EQ(Zo_GDataTreeCheck("", nullptr, true, true, true), 1);  // the default data root holds nothing
}

// Trace callback that appends each text to the Strings vector passed as the user pointer.
void CollectTrace(const char* text, int, void* user) { static_cast<Strings*>(user)->push_back(text); }

TEST_F(TreeCheckTest, FindingsGoToTheTraceChannelWhenAsked) {
    Build();
    ASSERT_TRUE(platform::MakeDirectories(Dir("OLD")));
    Strings traced;
    platform::SetTraceCallback(CollectTrace, &traced);
    // With the trace flag off, findings are still counted (2), but nothing reaches the callback.
    EXPECT_EQ(Zo_GDataTreeCheck(kDataDir, nullptr, false, true, false), 2);
    EXPECT_TRUE(traced.empty());
    EXPECT_EQ(Zo_GDataTreeCheck(kDataDir, nullptr, true, true, false), 2);
    // The callback is reset before the checks, so the local vector is no longer reachable from the
    // trace channel once the test leaves.
    platform::SetTraceCallback(nullptr, nullptr);
    // Traced findings carry a trailing newline that progress texts lack.
    EXPECT_NE(std::find(traced.begin(), traced.end(), "C:\\GDATA\\01\\OLD : directory of no product\n"),
              traced.end());
}

}  // namespace
