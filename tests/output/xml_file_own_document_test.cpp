// Which files a dispenser document file may add records to: its own kind of document, or none
// yet; never a file that holds something else.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "output/xml_file.h"
#include "support/file_bytes.h"
#include "support/temp_dir.h"

namespace {

// A missing or empty file counts as its own, since records may start a new document there. A file
// with the right root counts whatever encoding it declares and whatever line ends it uses. A
// different root, a file without a declaration, or plain text does not count.
TEST(XmlFileOwnDocumentTest, TakesItsOwnKindOfDocumentOnly) {
    testing_support::TempDir dir;
    const struct {
        const char* name;
        const char* bytes;  // null: no such file
        bool own;
    } cases[] = {
        {"missing.xml", nullptr, true},
        {"empty.xml", "", true},
        {"other_code_page.xml",
         "<?xml version=\"1.0\" encoding=\"windows-1250\"?>\r\n<FRM_TO_DISP>\r\n</FRM_TO_DISP>", true},
        {"unix_lines.xml", "<?xml version=\"1.0\"?>\n<FRM_TO_DISP>\n</FRM_TO_DISP>\n", true},
        {"history.xml", "<?xml version=\"1.0\" encoding=\"windows-1252\"?>\r\n<HISTORY>\r\n</HISTORY>",
         false},
        {"no_declaration.xml", "<FRM_TO_DISP>\r\n</FRM_TO_DISP>", false},
        {"notes.txt", "remember the lid\n", false},
    };
    for (const auto& c : cases) {
        std::string path = dir.File(c.name);
        if (c.bytes != nullptr) testing_support::WriteFile(path, c.bytes);
        Zo_XmlFile document(ZO_XML_FRM_TO_DISP, nullptr);
        // Keeping the file leaves its bytes in place, so IsOwnDocument judges what is already
        // there.
        ASSERT_TRUE(document.SetFileName(path, true));
        EXPECT_EQ(document.IsOwnDocument(), c.own) << c.name;
    }
}

TEST(XmlFileOwnDocumentTest, ADocumentItWroteIsItsOwnAndADirectoryIsNot) {
    testing_support::TempDir dir;
    std::string path = dir.File("FRM_TO_DISP.XML");
    Zo_XmlFile writer(ZO_XML_FRM_TO_DISP, nullptr);
    ASSERT_TRUE(writer.SetFileName(path, false));
    ASSERT_NE(writer.GetFileHandle(), nullptr);
    // Opening and closing a handle with nothing written leaves a new, empty document of this kind
    // on disk.
    ASSERT_EQ(writer.CloseFileHandle(), 1);
    Zo_XmlFile same_kind(ZO_XML_FRM_TO_DISP, nullptr), history(ZO_XML_HISTORY, nullptr);
    ASSERT_TRUE(same_kind.SetFileName(path, true));
    ASSERT_TRUE(history.SetFileName(path, true));
    EXPECT_TRUE(same_kind.IsOwnDocument());
    // The same file is not its own for an object of another document type.
    EXPECT_FALSE(history.IsOwnDocument());

    std::string directory = dir.File("records");
    std::filesystem::create_directory(directory);
    // SetFileName accepts a directory path, but a directory never counts as an own document.
    ASSERT_TRUE(same_kind.SetFileName(directory, true));
    EXPECT_FALSE(same_kind.IsOwnDocument());
}

}  // namespace
