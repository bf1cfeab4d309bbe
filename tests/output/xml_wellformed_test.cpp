// The check a record passes before it is added to a shared document: it agrees with a real XML
// parser on every case, and a record that fails it never reaches the document.
#include "output/xml_wellformed.h"

#include <gtest/gtest.h>

#include <string>

#include "output/xml_file.h"
#include "output/xml_lint.h"
#include "support/file_bytes.h"
#include "support/scoped_env.h"
#include "support/temp_dir.h"

namespace {

using output_test::RunXmllint;
using testing_support::ReadFile;
using testing_support::ScopedEnv;
using testing_support::TempDir;
using testing_support::WriteFile;

// One fragment to be put inside a root element. It holds the encoding written into the
// declaration, the encoding IsWellFormedContent checks it as, and the verdict both checks must
// reach.
struct Piece {
    const char* encoding;  // as declared
    XmlEncoding checkedAs;
    std::string text;
    bool wellFormed;
};

// Each entry must get the same verdict from IsWellFormedContent and from xmllint, so any entry
// added here is checked against both. The XML declaration and DOCTYPE fail because the fragment
// sits inside an element, where neither may appear.
const Piece kPieces[] = {
    {"windows-1252", XmlEncoding::kWindows1252, "", true},
    {"windows-1252", XmlEncoding::kWindows1252, "<FORMULA>\r\n<CLR>(A&#x26;B)</CLR>\r\n</FORMULA>\r\n", true},
    {"windows-1252", XmlEncoding::kWindows1252, "text &amp; &lt;&gt;&quot;&apos; &#233;&#x20AC;", true},
    {"windows-1252", XmlEncoding::kWindows1252, "<A x=\"1\" y='&#x22;2'/><B\r\n z = \"\" ></B >", true},
    {"windows-1252", XmlEncoding::kWindows1252, "<!-- note - here --><![CDATA[<&]]><?pi data?><?pi?>", true},
    {"windows-1252", XmlEncoding::kWindows1252, "Caf\xE9 \x80 \x9F\x7F", true},
    {"windows-1252", XmlEncoding::kWindows1252, "<A>", false},
    {"windows-1252", XmlEncoding::kWindows1252, "</A>", false},
    {"windows-1252", XmlEncoding::kWindows1252, "<A><B></A></B>", false},
    {"windows-1252", XmlEncoding::kWindows1252, "a < b", false},
    {"windows-1252", XmlEncoding::kWindows1252, "A & B", false},
    {"windows-1252", XmlEncoding::kWindows1252, "&nbsp;", false},
    {"windows-1252", XmlEncoding::kWindows1252, "&#1;", false},
    {"windows-1252", XmlEncoding::kWindows1252, "&#xFFFE;", false},
    {"windows-1252", XmlEncoding::kWindows1252, "a ]]> b", false},
    {"windows-1252", XmlEncoding::kWindows1252, "<A x=1/>", false},
    {"windows-1252", XmlEncoding::kWindows1252, "<A x=\"1\" x=\"2\"/>", false},
    {"windows-1252", XmlEncoding::kWindows1252, "<A x=\"<\"/>", false},
    {"windows-1252", XmlEncoding::kWindows1252, "<A x=\"1\"y=\"2\"/>", false},
    {"windows-1252", XmlEncoding::kWindows1252, "<1A/>", false},
    {"windows-1252", XmlEncoding::kWindows1252, "<!-- a -- b -->", false},
    {"windows-1252", XmlEncoding::kWindows1252, "<!-- a --->", false},
    {"windows-1252", XmlEncoding::kWindows1252, "<![CDATA[ open", false},
    {"windows-1252", XmlEncoding::kWindows1252, "<?xml version=\"1.0\"?>", false},
    {"windows-1252", XmlEncoding::kWindows1252, "<!DOCTYPE R>", false},
    {"windows-1252", XmlEncoding::kWindows1252, "bell \x07", false},
    {"windows-1252", XmlEncoding::kWindows1252, "undefined \x81", false},
    {"windows-1252", XmlEncoding::kWindows1252, "undefined \x9D", false},
    {"utf-8", XmlEncoding::kUtf8, "Caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x8E\xA8 \xC2\x85", true},
    {"utf-8", XmlEncoding::kUtf8, "Caf\xE9", false},           // a code-page byte
    {"utf-8", XmlEncoding::kUtf8, "\xC3", false},              // cut short
    {"utf-8", XmlEncoding::kUtf8, "\xC0\xAF", false},          // over-long
    {"utf-8", XmlEncoding::kUtf8, "\xED\xA0\x80", false},      // a surrogate
    {"utf-8", XmlEncoding::kUtf8, "\xEF\xBF\xBF", false},      // U+FFFF
    {"utf-8", XmlEncoding::kUtf8, "\xF4\x90\x80\x80", false},  // above U+10FFFF
    {"utf-8", XmlEncoding::kUtf8, "<A x=\"\xE9\"/>", false},   // in an attribute
};

TEST(XmlWellFormedTest, AgreesWithAnXmlParser) {
    TempDir dir;
    for (const Piece& piece : kPieces) {
        // Adds the fragment to every failure reported in this pass, so a disagreement names its
        // piece.
        SCOPED_TRACE(piece.text);
        // The in-process check, with no parser involved.
        EXPECT_EQ(IsWellFormedContent(piece.text, piece.checkedAs), piece.wellFormed);
        const std::string path = dir.File("PIECE.XML");
        // Wraps the fragment in a full document with the declared encoding and a root element R,
        // so the parser reads it as element content, just as a record inside a shared document is
        // read.
        WriteFile(path, std::string("<?xml version=\"1.0\" encoding=\"") + piece.encoding + "\"?>\r\n<R>" +
                            piece.text + "</R>\r\n");
        const output_test::LintResult lint = RunXmllint("--noout", path);
        // ASSERT ends the test at the first piece when xmllint cannot run, instead of failing
        // every piece the same way.
        ASSERT_TRUE(lint.ran) << "xmllint is missing (install libxml2-utils)";
        // Only exit status zero counts as well-formed. The parser's messages are printed when its
        // verdict and the table disagree.
        EXPECT_EQ(lint.status == 0, piece.wellFormed) << lint.output;
    }
}

TEST(XmlWellFormedTest, ARecordThatWouldBreakTheDocumentIsNotAdded) {
    TempDir dir;
    // The records added here are written under code page 1252.
    ScopedEnv acp("ZO_ACP", "1252");
    std::string name = dir.File("FRM_TO_DISP.XML");
    // Each call opens the document through Zo_XmlFile, writes one record to its stream and returns
    // what CloseFileHandle returns. The expectations below take 1 to mean the record was added and
    // 0 to mean it was refused. The lambda itself returns -1 when no stream is handed out.
    const auto add = [&](const std::string& record) {
        Zo_XmlFile document(ZO_XML_FRM_TO_DISP, nullptr);
        EXPECT_TRUE(document.SetFileName(name, true));
        std::FILE* stream = document.GetFileHandle();
        if (stream == nullptr) return -1;
        std::fputs(record.c_str(), stream);
        return document.CloseFileHandle();
    };
    // The first record creates the document, and before keeps its bytes to compare against.
    ASSERT_EQ(add("<FORMULA><CLR>(1)</CLR></FORMULA>\r\n"), 1);
    const std::string before = ReadFile(name);
    for (const char* record :
         {"<FORMULA><CLR>(2)</FORMULA>\r\n", "<FORMULA>A & B</FORMULA>\r\n", "<FORMULA>\x81</FORMULA>\r\n"}) {
        EXPECT_EQ(add(record), 0) << record;
        // A refused record leaves the file byte for byte as it was.
        EXPECT_EQ(ReadFile(name), before) << record;
    }
    // A good record is still added after the refusals.
    ASSERT_EQ(add("<FORMULA><CLR>(3)</CLR></FORMULA>\r\n"), 1);
    EXPECT_TRUE(output_test::WellFormed(name));
    // Exactly two FORMULA elements: the first and the last record, and none of the refused ones.
    EXPECT_EQ(output_test::XPath(name, "count(/FRM_TO_DISP/FORMULA)"), "2");

    // A document declared UTF-8 by another workstation takes no code-page byte from this one.
    name = dir.File("UTF8.XML");
    {
        // UTF-8 is in force only in this block, so the document is created declaring UTF-8 and the
        // next add runs outside the block.
        ScopedEnv utf8("ZO_ACP", "65001");
        ASSERT_EQ(add("<FORMULA>Caf\xC3\xA9</FORMULA>\r\n"), 1);
    }
    const std::string utf8Before = ReadFile(name);
    // The byte that is fine in windows-1252 is not valid UTF-8, so the record is refused and the
    // document stays as it was.
    EXPECT_EQ(add("<FORMULA>Caf\xE9</FORMULA>\r\n"), 0);
    EXPECT_EQ(ReadFile(name), utf8Before);
    EXPECT_TRUE(output_test::WellFormed(name));
}

}  // namespace
