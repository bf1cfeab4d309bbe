// Two programs dispensing at once into one history, and history documents cut short by a crash.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>

#include "output/hformula_store.h"
#include "output/job_store_fixture.h"
#include "output/xml_lint.h"

namespace {

using output_test::JobStoreTest;
using output_test::ReadRecords;
using output_test::WellFormed;
using testing_support::ReadFile;
using testing_support::WriteFile;

class HistoryConcurrencyTest : public JobStoreTest {
  protected:
    void SetUp() override {
        JobStoreTest::SetUp();
        ASSERT_EQ(hformula_CheckUpdateHistory(0, nullptr, 0, 1), 1);
    }

    static size_t Count(const std::string& text, const std::string& what) {
        size_t n = 0;
        for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
        return n;
    }
};

TEST_F(HistoryConcurrencyTest, TwoProgramsSavingAtOnceLoseNothing) {
    constexpr int kEach = 500;
    ASSERT_TRUE(output_test::RunInProcesses(2, [&](int program) {
        Zo_Formula job = SampleJob();
        for (int i = 0; i < kEach; ++i) {
            // Each record says which program saved it and when: its dispensed weight.
            if (hformula_SaveInHistory(false, &job, nullptr, nullptr, program * 10000 + i) != 1) return false;
        }
        return true;
    }));

    const auto records = ReadRecords(kLocal, "history");
    ASSERT_EQ(records.size(), 2u * kEach);
    std::set<std::string> weights;
    for (const auto& record : records) weights.insert(record[34]);
    EXPECT_EQ(weights.size(), 2u * kEach) << "every record once";
    for (const char* document : {"HISTORY.XML", "XMLHIST.XML"}) {
        EXPECT_TRUE(WellFormed(LocalFile(document)));
        EXPECT_EQ(Count(ReadFile(LocalFile(document)), "<FORMULA>"), 2u * kEach) << document;
    }
}

// A document cut short where a crash could cut it, or one that is not ours: one cut between records
// or inside the closing tag is a whole document again with the next record after what was there;
// any other is set aside whole under a new name and the record starts a new document.
TEST_F(HistoryConcurrencyTest, ADocumentCutShortIsRepairedOrSetAside) {
    Zo_Formula job = SampleJob();
    ASSERT_EQ(hformula_HistoryXMLAppend(&job, nullptr, nullptr), 0);
    ASSERT_EQ(hformula_HistoryXMLAppend(&job, nullptr, nullptr), 0);
    const std::string path = LocalFile("XMLHIST.XML");
    const std::string whole = ReadFile(path);
    ASSERT_TRUE(WellFormed(path));
    const size_t closing = whole.rfind("</HISTORY>");
    const size_t lastRecord = whole.rfind("<FORMULA>");
    ASSERT_NE(closing, std::string::npos);
    const std::string foreign = "<?xml version=\"1.0\"?>\r\n<FRM_TO_DISP>\r\n</FRM_TO_DISP>\r\n";

    const struct {
        const char* where;
        std::string bytes;
        bool repaired;  // else set aside
    } cases[] = {
        {"between records", whole.substr(0, closing), true},
        {"inside the closing tag", whole.substr(0, closing + 4), true},
        {"after the closing tag's name", whole.substr(0, closing + 9), true},
        {"inside a record", whole.substr(0, lastRecord + 12), false},
        {"inside a record's closing tag", whole.substr(0, closing - 5), false},
        {"another kind of document", foreign, false},
        {"no document", "remember the lid\n", false},
    };
    int setAside = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.where);
        WriteFile(path, c.bytes);
        ASSERT_EQ(hformula_HistoryXMLAppend(&job, nullptr, nullptr), 0);
        const std::string after = ReadFile(path);
        EXPECT_TRUE(WellFormed(path)) << after.substr(after.size() > 200 ? after.size() - 200 : 0);
        if (c.repaired) {
            const size_t kept = std::min(c.bytes.size(), closing);
            EXPECT_EQ(after.substr(0, kept), c.bytes.substr(0, kept)) << "what was there stays";
            EXPECT_EQ(Count(after, "<FORMULA>"), 3u);
        } else {
            const std::string aside = LocalFile("XMLHIST.DAMAGED-" + std::to_string(++setAside) + ".XML");
            EXPECT_EQ(ReadFile(aside), c.bytes) << "kept whole under a new name";
            EXPECT_EQ(Count(after, "<FORMULA>"), 1u) << "a new document";
        }
    }
    EXPECT_FALSE(
        std::filesystem::exists(LocalFile("XMLHIST.DAMAGED-" + std::to_string(setAside + 1) + ".XML")));
}

}  // namespace
