// Every record a job can be written as stays one well-formed document in the declared encoding,
// whatever its texts hold and whatever vanished from the tables.
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "job/job_side_records.h"
#include "output/job_record_fixture.h"
#include "output/xml_lint.h"
#include "support/scoped_env.h"

namespace {

using output_test::TestJob;
using output_test::WellFormed;
using output_test::WriteDocument;
using output_test::XPath;

struct Writer {
    const char* name;
    bool compact;  // values in parentheses rather than child elements
    std::function<int(TestJob&, std::FILE*, Zo_ShopData*, Zo_DispenserData*)> write;
};

const Writer kWriters[] = {
    {"compact", true,
     [](TestJob& job, std::FILE* file, Zo_ShopData* shop, Zo_DispenserData* dispenser) {
         return job.WriteXML(file, nullptr, shop, dispenser, nullptr, nullptr, 1.5);
     }},
    {"element", false,
     [](TestJob& job, std::FILE* file, Zo_ShopData* shop, Zo_DispenserData* dispenser) {
         return job.WriteXMLEx(file, nullptr, shop, dispenser, nullptr, nullptr, false, true, nullptr, 1.5);
     }},
    {"code percentage", false,
     [](TestJob& job, std::FILE* file, Zo_ShopData* shop, Zo_DispenserData* dispenser) {
         return job.WriteXMLExCodePercentage(file, nullptr, shop, dispenser, nullptr, nullptr, false, true,
                                             nullptr, nullptr);
     }},
    {"cans list", false,
     [](TestJob& job, std::FILE* file, Zo_ShopData* shop, Zo_DispenserData*) {
         return job.WriteXMLFormulaAndCansList(file, shop, nullptr, nullptr);
     }},
};

class RecordWellFormedTest : public output_test::SampleJobTest {
  protected:
    // Every text of the job, the shop and the dispenser set to `text`.
    void FillTexts(const std::string& text) {
        job_.SetDataId(summary_.data_id, &text);
        job_.SetFormulaSource(HF_SOURCE_REMOTE);
        job_.SetRemoteSource(text);
        job_.m_sPrd = job_.m_sSpd = job_.m_sClr = job_.m_sBas = job_.m_sCan = text;
        job_.m_sFrt = job_.m_sCir = text;
        job_.SetFrmBarcode(text);
        Zo_FrmInfo info;
        info.AddInfo(1, text, text);
        job_.SetFrmInfo(info);
        job_.SetFrmCmInfo(info);
        job_.m_ExtAddInfo = info;
        shop_.m_Shop1 = shop_.m_Shop2 = shop_.m_Shop3 = shop_.m_PcId = text;
        shop_.m_UserId = shop_.m_UserName = text;
        job_.UpdateShopData(shop_, 1);
        dispenser_.m_Id = 3;
        dispenser_.m_Descr = text;
    }

    // Each writer's record in a document of its own; each must parse, then `check` looks at it.
    template <typename Check>
    void ForEachParsedRecord(Check check) {
        for (const Writer& writer : kWriters) {
            SCOPED_TRACE(writer.name);
            const std::string path = DocumentPath();
            WriteDocument(
                path, [&](std::FILE* file) { EXPECT_EQ(writer.write(job_, file, &shop_, &dispenser_), 1); });
            ASSERT_TRUE(WellFormed(path));
            check(writer, path);
        }
    }

    void ExpectEveryRecordParses(const std::string& colourAsRead) {
        ForEachParsedRecord([&](const Writer& writer, const std::string& path) {
            if (writer.compact) {
                EXPECT_EQ(XPath(path, "string(//CLR)"), "(#3)(" + colourAsRead + ")");
            } else {
                EXPECT_EQ(XPath(path, "string(//CLR/DSC)"), colourAsRead);
            }
        });
    }

    Zo_ShopData shop_;
    Zo_DispenserData dispenser_;
};

TEST_F(RecordWellFormedTest, TextsWithMarkupCdataEndsAndControlBytes) {
    FillTexts("A&B <\"x\"> 'y' ]]> \x01\x1F|\t end");
    ExpectEveryRecordParses("A&B <\"x\"> 'y' ]]>   |\t end");
}

TEST_F(RecordWellFormedTest, CodePageTextsReadBackAsTheirCharacters) {
    FillTexts("Caf\xE9 cr\xE8me \x80");
    ExpectEveryRecordParses("Caf\xC3\xA9 cr\xC3\xA8me \xE2\x82\xAC");  // UTF-8 of "Café crème €"
}

// Every byte 0x00-0xFF in order.
std::string EveryByte() {
    std::string text;
    for (int byte = 0; byte < 256; ++byte) text += static_cast<char>(byte);
    return text;
}

TEST_F(RecordWellFormedTest, EveryByteComesOutAsACharacterOfTheDeclaredEncoding) {
    const struct {
        const char* codePage;
        // Bytes of the text and what the parser reads for each (UTF-8); a blank for a byte the
        // encoding lacks.
        std::vector<std::pair<int, std::string>> read;
    } cases[] = {
        {"1252",
         {{0x01, " "},
          {0x09, "\t"},
          {'A', "A"},
          {'<', "<"},
          {'&', "&"},
          {0x7F, "\x7F"},
          {0x80, "\xE2\x82\xAC"},
          {0x81, " "},
          {0x8D, " "},
          {0x8F, " "},
          {0x90, " "},
          {0x9D, " "},
          {0x9F, "\xC5\xB8"},
          {0xE9, "\xC3\xA9"},
          {0xFF, "\xC3\xBF"}}},
        {"65001", {{0x01, " "}, {'A', "A"}, {'>', ">"}, {0x80, " "}, {0xC3, " "}, {0xE9, " "}, {0xFF, " "}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.codePage);
        testing_support::ScopedEnv acp("ZO_ACP", c.codePage);
        FillTexts(EveryByte());
        ForEachParsedRecord([&](const Writer& writer, const std::string& path) {
            if (writer.compact) return;
            // One character for each byte, each the one the code page gives it or a blank.
            EXPECT_EQ(XPath(path, "string-length(//CLR/DSC)"), "256");
            for (const auto& [byte, character] : c.read) {
                EXPECT_EQ(XPath(path, "substring(//CLR/DSC, " + std::to_string(byte + 1) + ", 1)"), character)
                    << "byte " << byte;
            }
        });
    }
}

TEST_F(RecordWellFormedTest, Utf8TextsKeepTheirCharactersAndLoseBrokenSequences) {
    testing_support::ScopedEnv acp("ZO_ACP", "65001");
    // A letter, the euro sign, then U+FFFF, a surrogate, a code point above U+10FFFF and an
    // over-long slash: a blank for each byte of those.
    FillTexts("Caf\xC3\xA9 \xE2\x82\xAC|\xEF\xBF\xBF|\xED\xA0\x80|\xF4\x90\x80\x80|\xC0\xAF");
    ExpectEveryRecordParses("Caf\xC3\xA9 \xE2\x82\xAC|   |   |    |  ");
}

TEST_F(RecordWellFormedTest, AJobWhoseRecordsVanishedStillGivesCleanRecords) {
    job_.m_CanId = 99;  // no such can, base or colorant in the sample
    job_.m_BasId = 99;
    job_.m_sFrm = "99,1,1,12.5";
    job_.m_RefQty = 0.0;
    job_.m_NomQ = 0.0;
    const std::string path = DocumentPath();
    WriteDocument(path, [&](std::FILE* file) {
        for (const Writer& writer : kWriters)
            EXPECT_EQ(writer.write(job_, file, nullptr, nullptr), 1) << writer.name;
    });
    ASSERT_TRUE(WellFormed(path));
    EXPECT_EQ(XPath(path, "string(//FORMULA[1]/FRM)"), ":(0.0000)($0$)($0$)");
    EXPECT_EQ(XPath(path, "count(//FORMULA[2]/FRM/YFRM/*)"), "0");
    EXPECT_EQ(XPath(path, "string(//FORMULA[2]/BAS/CODE)"), "");
    EXPECT_EQ(XPath(path, "string(//FORMULA[2]/CAN/NOMQ)"), "0.0000");
}

TEST_F(RecordWellFormedTest, AJobOfAnUnknownDataSetStillGivesCleanRecords) {
    job_.SetDataId(4000000000u, nullptr);
    const std::string path = DocumentPath();
    WriteDocument(path, [&](std::FILE* file) {
        for (const Writer& writer : kWriters)
            EXPECT_EQ(writer.write(job_, file, nullptr, nullptr), 1) << writer.name;
    });
    ASSERT_TRUE(WellFormed(path));
    EXPECT_EQ(XPath(path, "string(//FORMULA[2]/PRD)"), "1Interior wall paint1Interior matt");
    EXPECT_EQ(XPath(path, "count(//CANSLIST/CAN)"), "0");
}

}  // namespace
