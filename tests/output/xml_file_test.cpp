/*
 * Zo_XmlFile keeps one XML document per type: a declaration naming the code page set in ZO_ACP, a
 * root element chosen by the type, an optional shop line, and the root's closing tag. A session
 * runs in order: SetFileName picks the file and says whether existing content is kept,
 * GetFileHandle returns the stream the caller writes records to, and CloseFileHandle places those
 * records before the closing tag, returning 1 or else 0. The tests cover escaping across code
 * pages, repeated and concurrent sessions, documents cut short, a process dying inside a session,
 * faults injected into each file call, and file naming.
 */
#include "output/xml_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

#include "job/job_side_records.h"
#include "output/html_tag.h"
#include "output/xml_lint.h"
#include "output/xml_text.h"
#include "support/faulty_file_system.h"
#include "support/file_bytes.h"
#include "support/scoped_env.h"
#include "support/temp_dir.h"

namespace {

using output_test::WellFormed;
using output_test::XPath;
using testing_support::ReadFile;
using testing_support::ScopedEnv;
using testing_support::TempDir;
using testing_support::WriteFile;

const std::string kDeclaration1252 = "<?xml version=\"1.0\" encoding=\"windows-1252\"?>\r\n";
// What a new ZO_XML_XMLHIST document holds before its first record: the declaration, the root's
// opening tag, and a tab line.
const std::string kHistoryHead = kDeclaration1252 + "<HISTORY>\r\n\t\n";

class XmlFileTest : public ::testing::Test {
  protected:
    TempDir dir_;
    // The trailing slash matters: the history types build their default file names directly on
    // this directory.
    ScopedEnv local_{"LOCALDIR", dir_.path() + "/"};
    ScopedEnv acp_{"ZO_ACP", "1252"};

    std::string Path(const char* name = "DOC.XML") { return dir_.File(name); }

    // One session adding `records` to the document `name` (kept).
    int AddRecords(const std::string& name, const std::string& records,
                   zo_XmlFileType type = ZO_XML_XMLHIST) {
        Zo_XmlFile file(type, nullptr);
        std::string fileName = name;
        EXPECT_TRUE(file.SetFileName(fileName, true));
        std::FILE* stream = file.GetFileHandle();
        if (!stream) return -1;
        std::fputs(records.c_str(), stream);
        return file.CloseFileHandle();
    }
};

// A HISTORY document writes a SHOPINFO line of the four escaped shop fields in parentheses, and an
// empty SHOPINFO when there is no shop. FRM_REPORT ignores the shop it is given, while FRM_TO_DISP
// writes it.
TEST_F(XmlFileTest, NewDocumentsHaveTheirTypesRootAndParse) {
    Zo_ShopData shop;
    shop.m_Shop1 = "Smith & Sons";
    shop.m_Shop2 = "<main>";
    shop.m_Shop3 = "\"Quay\" 'B'";
    shop.m_PcId = "PC1";
    const std::string shopLine =
        "<SHOPINFO>(Smith &#x26; Sons)(&#x3c;main&#x3e;)(&#x22;Quay&#x22; &#x27;B&#x27;)(PC1)</SHOPINFO>\t\n";
    const struct {
        zo_XmlFileType type;
        Zo_ShopData* shop;
        std::string head;
        std::string closing;
    } cases[] = {
        {ZO_XML_XMLHIST, nullptr, "<HISTORY>\r\n\t\n", "</HISTORY>"},
        {ZO_XML_HISTORY, &shop, "<HISTORY>\r\n" + shopLine, "</HISTORY>"},
        {ZO_XML_HISTORY, nullptr, "<HISTORY>\r\n<SHOPINFO></SHOPINFO>\t\n", "</HISTORY>"},
        {ZO_XML_FRM_REPORT, &shop, "<FRM_REPORT>\r\n\t\n", "</FRM_REPORT>"},
        {ZO_XML_FRM_AND_CANS, nullptr, "<FRM_AND_CANS>\r\n\t\n", "</FRM_AND_CANS>"},
        {ZO_XML_FRM_TO_DISP, &shop, "<FRM_TO_DISP>\r\n" + shopLine, "</FRM_TO_DISP>"},
        {ZO_XML_REFILL_INFO, nullptr, "<REFILL_INFO>\r\n\t\n", "</REFILL_INFO>"},
        {ZO_XML_NEWDATASET, nullptr, "<NewDataSet>\r\n\t\n", "</NewDataSet>"},
        {ZO_XML_LEVELS_INFO, nullptr, "<LEVELS_INFO>\r\n\t\n", "</LEVELS_INFO>"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.head);
        Zo_XmlFile file(c.type, c.shop);
        std::string name = Path();
        ASSERT_TRUE(file.SetFileName(name, false));
        std::FILE* stream = file.GetFileHandle();
        ASSERT_NE(stream, nullptr);
        EXPECT_EQ(file.GetFileHandle(), stream);  // one handle per session
        // The expected bytes show str wrapping the value in the tag and ending the line with
        // "\r\n".
        std::fputs(Zo_htmltag::str("<REC>", "1").c_str(), stream);
        ASSERT_EQ(file.CloseFileHandle(), 1);
        EXPECT_EQ(ReadFile(name), kDeclaration1252 + c.head + "<REC>1</REC>\r\n" + c.closing);
        EXPECT_TRUE(WellFormed(name));
    }
}

TEST_F(XmlFileTest, EscapedTextAndCodePageBytesReadBackAsWritten) {
    const struct {
        const char* codePage;
        std::string text;  // in that code page
        std::string utf8;  // what a parser reads
    } cases[] = {
        {"1252", "A&B <\"x\"> 'y' caf\xE9 \x80", "A&B <\"x\"> 'y' caf\xC3\xA9 \xE2\x82\xAC"},
        {"1251", "\xC0\xE1\xE2", "\xD0\x90\xD0\xB1\xD0\xB2"},
        {"1250", "\x8A\xE8", "\xC5\xA0\xC4\x8D"},
        {"65001", "\xC3\xBC<", "\xC3\xBC<"},
        // Every name the documents may declare must be one a parser knows.
        {"874", "\xA1", "\xE0\xB8\x81"},
        {"932", "\x83\x65&", "\xE3\x83\x86&"},
        {"936", "\xC4\xE3", "\xE4\xBD\xA0"},
        {"949", "\xB0\xA1", "\xEA\xB0\x80"},
        {"950", "\xA4\xA4", "\xE4\xB8\xAD"},
        {"1253", "\xC1", "\xCE\x91"},
        {"1254", "\xD0", "\xC4\x9E"},
        {"1255", "\xE0", "\xD7\x90"},
        {"1256", "\xC7", "\xD8\xA7"},
        {"1257", "\xC0", "\xC4\x84"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.codePage);
        ScopedEnv acp("ZO_ACP", c.codePage);
        const std::string name = Path();
        // Removing the file makes each case start a new document under the code page just set.
        unlink(name.c_str());
        std::string escaped;
        // The escaped text is returned and placed in the DSC element.
        ASSERT_EQ(AddRecords(name, Zo_htmltag::str("<DSC>", Zo_TranslateStringForXml(c.text, escaped))), 1);
        ASSERT_TRUE(WellFormed(name));
        EXPECT_EQ(XPath(name, "string(/HISTORY/DSC)"), c.utf8);
    }
}

TEST_F(XmlFileTest, SessionsAddBeforeTheClosingTagWhichStaysOnce) {
    const std::string name = Path();
    ASSERT_EQ(AddRecords(name, "<FORMULA>\r\n<CLR>(RED)</CLR>\r\n</FORMULA>\r\n"), 1);
    ASSERT_EQ(AddRecords(name, "<FORMULA>\r\n<CLR>(BLUE)</CLR>\r\n</FORMULA>\r\n"), 1);
    ASSERT_EQ(AddRecords(name, ""), 1);  // nothing to add: the document stays as it is
    // An empty session leaves the bytes unchanged, and each record lands before the single closing
    // tag.
    EXPECT_EQ(ReadFile(name), kHistoryHead +
                                  "<FORMULA>\r\n<CLR>(RED)</CLR>\r\n</FORMULA>\r\n"
                                  "<FORMULA>\r\n<CLR>(BLUE)</CLR>\r\n</FORMULA>\r\n</HISTORY>");
    EXPECT_TRUE(WellFormed(name));

    // A document another program closed with a line end after the root is added to the same way.
    WriteFile(name, kHistoryHead + "<R>1</R>\r\n</HISTORY>\r\n\r\n");
    ASSERT_EQ(AddRecords(name, "<R>2</R>\r\n<R>3</R>\r\n<R>4</R>\r\n"), 1);
    // Line ends after the root are dropped, so the closing tag ends the file once more.
    EXPECT_EQ(ReadFile(name), kHistoryHead + "<R>1</R>\r\n<R>2</R>\r\n<R>3</R>\r\n<R>4</R>\r\n</HISTORY>");
    EXPECT_EQ(XPath(name, "count(/HISTORY/R)"), "4");
}

// A cut inside the closing tag is trimmed back to the end of the last full record line. A cut
// inside a record is kept with the new record after it, so that document does not parse.
TEST_F(XmlFileTest, DocumentCutShortKeepsWhatItHoldsAndGetsItsClosingTagBack) {
    const struct {
        const char* what;
        std::string held;
        std::string kept;  // what stays before the new record
        bool parsesAfter;
    } cases[] = {
        {"cut between records", kHistoryHead + "<R>1</R>\r\n", kHistoryHead + "<R>1</R>\r\n", true},
        // Only the root's closing tag is written on a line of its own after the last record.
        {"cut inside the closing tag", kHistoryHead + "<R>1</R>\r\n</HIST", kHistoryHead + "<R>1</R>\r\n",
         true},
        {"cut inside a record", kHistoryHead + "<R>1</R>\r\n<R>2</", kHistoryHead + "<R>1</R>\r\n<R>2</",
         false},
        {"cut inside a record's last tag", kHistoryHead + "<R>1</R>\r\n</", kHistoryHead + "<R>1</R>\r\n</",
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string name = Path();
        WriteFile(name, c.held);
        ASSERT_EQ(AddRecords(name, "<R>9</R>\r\n"), 1);
        // Nothing of a record is overwritten: a torn record is left for a person to see.
        EXPECT_EQ(ReadFile(name), c.kept + "<R>9</R>\r\n</HISTORY>");
        EXPECT_EQ(bool(WellFormed(name)), c.parsesAfter);
    }
}

TEST_F(XmlFileTest, ProgramDyingInASessionLeavesTheDocumentAsItWas) {
    const std::string name = Path();
    ASSERT_EQ(AddRecords(name, "<R>1</R>\r\n"), 1);
    const std::string before = ReadFile(name);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    // The child opens a session, writes and flushes, then calls _exit, which runs no destructors,
    // so CloseFileHandle never runs. The flushed record must not reach the document. The exit code
    // reports only whether a handle was given.
    if (child == 0) {
        Zo_XmlFile file(ZO_XML_XMLHIST, nullptr);
        std::string fileName = name;
        file.SetFileName(fileName, true);
        std::FILE* stream = file.GetFileHandle();
        std::fputs("<R>2</R>\r\n", stream);
        std::fflush(stream);
        _exit(stream ? 0 : 1);  // dies without closing
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_EQ(ReadFile(name), before);
    EXPECT_TRUE(WellFormed(name));
}

// Three processes each run 40 two-record sessions. The result must hold 240 records, 80 from each
// process, with no session's pair split.
TEST_F(XmlFileTest, ProgramsAddingAtOnceKeepEveryRecord) {
    const std::string name = Path();
    constexpr int kPrograms = 3;
    constexpr int kRecordsEach = 40;
    pid_t children[kPrograms];
    for (int p = 0; p < kPrograms; ++p) {
        children[p] = fork();
        ASSERT_GE(children[p], 0);
        if (children[p] == 0) {
            int failures = 0;
            for (int r = 0; r < kRecordsEach; ++r) {
                const std::string record = "<R p=\"" + std::to_string(p) + "\">" + std::to_string(r) +
                                           "</R>\r\n<R p=\"" + std::to_string(p) + "\">second</R>\r\n";
                if (AddRecords(name, record) != 1) ++failures;
            }
            _exit(failures == 0 ? 0 : 1);
        }
    }
    for (pid_t child : children) {
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    ASSERT_TRUE(WellFormed(name));
    EXPECT_EQ(XPath(name, "count(/HISTORY/R)"), std::to_string(kPrograms * kRecordsEach * 2));
    for (int p = 0; p < kPrograms; ++p) {
        EXPECT_EQ(XPath(name, "count(/HISTORY/R[@p=\"" + std::to_string(p) + "\"])"),
                  std::to_string(kRecordsEach * 2));
        // A session's two records stay together: no other program's record comes between.
        EXPECT_EQ(XPath(name, "count(/HISTORY/R[@p=\"" + std::to_string(p) +
                                  "\" and text()!=\"second\"][not(following-sibling::R[1][@p=\"" +
                                  std::to_string(p) + "\" and text()=\"second\"])])"),
                  "0");
    }
}

TEST_F(XmlFileTest, FailedWriteIsReportedAndLeavesTheDocumentAsItWas) {
    const std::string name = Path();
    ASSERT_EQ(AddRecords(name, "<R>1</R>\r\n"), 1);
    const std::string before = ReadFile(name);
    const std::string added = kHistoryHead + "<R>1</R>\r\n<R>2</R>\r\n<R>3</R>\r\n</HISTORY>";
    using Fault = testing_support::FaultyFileSystem::Fault;
    for (Fault fault : {Fault::kFail, Fault::kShortWrite}) {
        // For each fault kind, the fault is armed at call 1, 2 and so on of the file calls made
        // inside CloseFileHandle, until a run in which none fires. Each run must leave either all
        // the added records or the earlier bytes, never a mix.
        for (int call = 1;; ++call) {
            SCOPED_TRACE("fault at call " + std::to_string(call));
            // The bound ends the loop if the fault kept firing.
            ASSERT_LT(call, 20);
            testing_support::FaultyFileSystem files;
            Zo_XmlFile file(ZO_XML_XMLHIST, nullptr);
            std::string fileName = name;
            file.SetFileName(fileName, true);
            std::FILE* stream = file.GetFileHandle();
            ASSERT_NE(stream, nullptr);
            std::fputs("<R>2</R>\r\n<R>3</R>\r\n", stream);
            files.Arm(call, fault, ENOSPC);
            const int result = file.CloseFileHandle();
            const std::string& faulted = files.FaultedCall();
            // Taking the lock, writing and syncing must all succeed (a short write is carried
            // on with); only letting the lock go may fail once the records are safe.
            const bool writeFailed = faulted.rfind("pwrite", 0) == 0 && fault == Fault::kFail;
            // A failure at the first call (taking the lock), a failed pwrite or a failed fsync
            // must give 0.
            if (call == 1 || writeFailed || faulted.rfind("fsync", 0) == 0) {
                EXPECT_EQ(result, 0) << faulted;
            }
            EXPECT_EQ(ReadFile(name), result == 1 ? added : before) << faulted;
            // Restores the earlier bytes so the next run starts from the same document.
            WriteFile(name, before);
            if (!files.Fired()) {
                EXPECT_EQ(result, 1);  // past the last call that could fail
                break;
            }
        }
    }
}

TEST_F(XmlFileTest, NewDocumentThatCannotBeWrittenGivesNoHandle) {
    const std::string name = Path();
    testing_support::FaultyFileSystem files;
    Zo_XmlFile file(ZO_XML_XMLHIST, nullptr);
    std::string fileName = name;
    file.SetFileName(fileName, false);
    // The third file call is the first write of the new document's frame, as the pwrite check
    // below confirms.
    files.Arm(3, testing_support::FaultyFileSystem::Fault::kFail, ENOSPC);  // open, lock, write
    EXPECT_EQ(file.GetFileHandle(), nullptr);
    ASSERT_TRUE(files.Fired());
    EXPECT_EQ(files.FaultedCall().rfind("pwrite", 0), 0u) << files.FaultedCall();
    // With no handle, closing reports failure.
    EXPECT_EQ(file.CloseFileHandle(), 0);
    // The next session makes the document.
    files.Disarm();
    EXPECT_EQ(AddRecords(name, "<R>1</R>\r\n"), 1);
    EXPECT_EQ(ReadFile(name), kHistoryHead + "<R>1</R>\r\n</HISTORY>");
}

// Only the history types have a default file in LOCALDIR. A report has no name until one is set,
// gives no handle and fails to close, and an empty name is refused.
TEST_F(XmlFileTest, FileNamesAndHandles) {
    // The history types name their file in the local directory; the others have none.
    EXPECT_EQ(Zo_XmlFile(ZO_XML_XMLHIST, nullptr).GetFileName(), dir_.path() + "/XMLHIST.XML");
    EXPECT_EQ(Zo_XmlFile(ZO_XML_HISTORY, nullptr).GetFileName(), dir_.path() + "/HISTORY.XML");
    Zo_XmlFile report(ZO_XML_FRM_REPORT, nullptr);
    EXPECT_EQ(report.GetFileName(), "");
    EXPECT_EQ(report.GetFileHandle(), nullptr);
    EXPECT_EQ(report.CloseFileHandle(), 0);
    std::string empty;
    EXPECT_FALSE(report.SetFileName(empty, false));

    // Not keeping an existing file starts a new document.
    const std::string name = Path();
    WriteFile(name, "old");
    std::string fileName = name;
    EXPECT_TRUE(report.SetFileName(fileName, true));
    EXPECT_EQ(ReadFile(name), "old");
    EXPECT_TRUE(report.SetFileName(fileName, false));
    // Not keeping removes the existing file at once; keeping leaves "old" untouched.
    EXPECT_EQ(access(name.c_str(), F_OK), -1);

    // A copy describes the same document and opens a handle of its own.
    Zo_XmlFile copy(report);
    EXPECT_EQ(copy.GetFileName(), name);
    ASSERT_NE(copy.GetFileHandle(), nullptr);
    // A new document is whole from the start: a reader never finds an empty file.
    const std::string emptyReport = kDeclaration1252 + "<FRM_REPORT>\r\n\t\n</FRM_REPORT>";
    EXPECT_EQ(ReadFile(name), emptyReport);
    EXPECT_EQ(copy.CloseFileHandle(), 1);
    EXPECT_EQ(ReadFile(name), emptyReport);

    // A document that may not be written is not opened.
    if (geteuid() != 0) {
        chmod(name.c_str(), 0444);
        EXPECT_EQ(copy.GetFileHandle(), nullptr);
    }
}

}  // namespace
