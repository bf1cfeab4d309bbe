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

// A document cut short where a crash could cut it: the next record is added without making it
// worse. Nothing already there is lost, and one cut between records or inside the closing tag
// is a whole document again.
TEST_F(HistoryConcurrencyTest, ADocumentCutShortIsRepairedOrLeftAsItWas) {
    Zo_Formula job = SampleJob();
    ASSERT_EQ(hformula_HistoryXMLAppend(&job, nullptr, nullptr), 0);
    ASSERT_EQ(hformula_HistoryXMLAppend(&job, nullptr, nullptr), 0);
    const std::string path = LocalFile("XMLHIST.XML");
    const std::string whole = ReadFile(path);
    ASSERT_TRUE(WellFormed(path));
    const size_t closing = whole.rfind("</HISTORY>");
    const size_t lastRecord = whole.rfind("<FORMULA>");
    ASSERT_NE(closing, std::string::npos);

    const struct {
        const char* where;
        size_t keep;
        bool parses;
    } cuts[] = {
        {"between records", closing, true},
        {"inside the closing tag", closing + 4, true},
        {"after the closing tag's name", closing + 9, true},
        {"inside a record", lastRecord + 12, false},
    };
    for (const auto& cut : cuts) {
        SCOPED_TRACE(cut.where);
        const std::string damaged = whole.substr(0, cut.keep);
        WriteFile(path, damaged);
        ASSERT_EQ(hformula_HistoryXMLAppend(&job, nullptr, nullptr), 0);
        const std::string after = ReadFile(path);
        const size_t kept = cut.parses ? std::min(cut.keep, closing) : cut.keep;
        EXPECT_EQ(after.substr(0, kept), damaged.substr(0, kept)) << "what was there stays";
        EXPECT_EQ(Count(after, "<FORMULA>"), 3u);
        EXPECT_EQ(WellFormed(path), cut.parses) << after.substr(closing > 200 ? closing - 200 : 0);
    }
}

}  // namespace
