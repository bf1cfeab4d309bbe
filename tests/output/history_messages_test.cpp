// The trace messages of the history and archive functions, word for word: hosts show them.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include "output/hformula_store.h"
#include "output/job_store_fixture.h"
#include "platform/trace.h"
#include "tables/table_set.h"

namespace {

using output_test::JobStoreTest;

class HistoryMessagesTest : public JobStoreTest {
  protected:
    // What `work` sends to the trace channel.
    static std::string Traced(const std::function<void()>& work) {
        // Collects the trace texts in order; the callback gets the string back through its user
        // pointer and appends each text.
        std::string traced;
        platform::SetTraceCallback(
            [](const char* text, int, void* user) { *static_cast<std::string*>(user) += text; }, &traced);
        work();
        // Unset before returning, since the callback points at a local string that is about to go
        // away.
        platform::SetTraceCallback(nullptr, nullptr);
        return traced;
    }
};

TEST_F(HistoryMessagesTest, EachFailureSaysWhatFailedWhere) {
    Zo_Formula job = SampleJob();
    // An empty table set, enough for the archive call to get past its parameter check to the job
    // test.
    CZotable tables;
    // Never opened, so a read through it fails at the table and not at the parameters.
    Wdbase closed;
    const struct {
        const char* what;
        std::function<void()> work;
        const char* message;
    } cases[] = {
        {"archive without a job", [&] { hformula_SaveInArchive(nullptr, &tables, 0, nullptr); },
         "\nhformula_SaveInArchive(ytable) Invalid input parameters."},
        {"archive without a handle",
         [&] { hformula_SaveInArchive(&job, static_cast<Wdbase*>(nullptr), 0, nullptr); },
         "\nhformula_SaveInArchive(db) Invalid input parameters."},
        {"archive check without a handle",
         [&] { hformula_CheckUpdateArchive(static_cast<Wdbase*>(nullptr)); },
         "\nhformula_CheckUpdateArchive(db) Invalid input parameters."},
        {"archive created", [&] { hformula_CheckUpdateArchive(nullptr, 0, 0, 1); },
         "\nhformula_ArchiveCreate Done."},
        {"history without a job", [&] { hformula_SaveInHistory(false, nullptr, nullptr, nullptr, 0.0); },
         "\nhformula_SaveInHistory ERROR in the input parameters."},
        {"history record not written", [&] { hformula_SaveInHistory(false, &job, nullptr, nullptr, 0.0); },
         "\nhformula_HistoryAppend ERROR in hformula_HistoryAddAndFillRecord."},
        {"history read without a job", [&] { hformula_ReadFromHistory(nullptr, &closed); },
         "\nhformula_ReadFromHistory ERROR in the input parameters."},
        {"history read of a closed table", [&] { hformula_ReadFromHistory(&job, &closed); },
         "\nERROR in hformula_HistoryRead."},
        {"history binding without a handle", [&] { hformula_HistorySetDbPathAndName(nullptr, nullptr); },
         "\nhformula_HistorySetDbPathAndName ERROR in HistoryDb.SetFiles."},
    };
    for (const auto& c : cases) {
        const std::string traced = Traced(c.work);
        // Matched as a substring, since a call may trace more text before or after the expected
        // message.
        EXPECT_NE(traced.find(c.message), std::string::npos) << c.what << ": " << traced;
    }
}

TEST_F(HistoryMessagesTest, ADocumentThatCannotBeOpenedIsReported) {
    // A directory at the document's path, so the document can't be opened as a file.
    std::filesystem::create_directories(
        LocalFile("HISTORY.XML"));  // a directory where the document should be
    Zo_Formula job = SampleJob();
    EXPECT_NE(Traced([&] {
                  hformula_HistoryXMLAppend(&job, nullptr, nullptr);
              }).find("\nhformula_HistoryAppend ERROR in hformula_HistoryAddAndFillRecord. Invalid db"),
              std::string::npos);
}

}  // namespace
