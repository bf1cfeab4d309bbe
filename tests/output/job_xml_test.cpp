// The compact and element records of a dispensed job, against the sample data set.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <iterator>
#include <string>

#include "job/job_side_records.h"
#include "output/display_colour.h"
#include "output/job_record_fixture.h"
#include "output/xml_lint.h"
#include "registry/datactl.h"

namespace {

using output_test::Captured;
using output_test::FixedTime;
using output_test::WellFormed;
using output_test::WriteDocument;
using output_test::XPath;

class JobXmlTest : public output_test::SampleJobTest {
  protected:
    // Compact record via WriteXML at the fixed time; each call is expected to report 1 for a
    // written record.
    std::string Compact(Zo_ShopData* shop = nullptr, Zo_DispenserData* dispenser = nullptr,
                        double dispensedWeight = 0.0) {
        const std::tm time = FixedTime();
        return Captured([&](std::FILE* file) {
            EXPECT_EQ(job_.WriteXML(file, nullptr, shop, dispenser, &time, nullptr, dispensedWeight), 1);
        });
    }
    // Element record via WriteXMLEx with a dispensed weight of 1234.5; withShop asks for the SHP
    // element, and coded supplies the content of YFRM.
    std::string Element(Zo_ShopData* shop = nullptr, Zo_DispenserData* dispenser = nullptr,
                        bool withShop = false, const std::string* coded = nullptr) {
        const std::tm time = FixedTime();
        return Captured([&](std::FILE* file) {
            EXPECT_EQ(job_.WriteXMLEx(file, nullptr, shop, dispenser, &time, nullptr, false, withShop, coded,
                                      1234.5),
                      1);
        });
    }
};

TEST_F(JobXmlTest, CompactRecordHoldsEveryAspectInItsLine) {
    // Both times appear as (1.50)(2.25) in ETM, so each call adds a time rather than replacing the
    // last.
    job_.SetTintingTimeElapsed(1.5);
    job_.SetTintingTimeElapsed(2.25);
    job_.m_SlaveId = 7;
    job_.m_sFrt = "1,13,2,0.25";
    job_.m_Refl[0] = 0.5;
    // X02 prints with two decimals, so 42.126 becomes 42.13.
    job_.m_X02[0] = 40.0;
    job_.m_X02[1] = 42.126;
    job_.m_X02[2] = 30.0;
    Zo_ShopData shop;
    shop.m_UserId = "U1";
    shop.m_UserName = "Ann";
    Zo_DispenserData dispenser;
    dispenser.m_Id = 4;
    dispenser.m_Descr = "Mixer";
    // Only the first of the 16 points is set; the rest print as (0.0000).
    std::string curve = "(0.5000)";
    for (int i = 1; i < 16; ++i) curve += "(0.0000)";
    // FRM lists each pair of m_sFrm "1,12.5,2,0.25" as id, colorant code from the data set, and
    // amount. GDT carries the absolute data id rather than summary_.data_id.
    EXPECT_EQ(Compact(&shop, &dispenser, 1234.5),
              "<FORMULA>\r\n"
              "<GDT>(#" +
                  std::to_string(Zo_GetAbsDataId(summary_.data_id)) +
                  ")</GDT>\r\n"
                  "<SRC>(0)</SRC>\r\n"
                  "<PRD>(#1)(Interior wall paint)(#1)(Interior matt)</PRD>\r\n"
                  "<WGH>(0)</WGH>\r\n"
                  "<UNT>(1.0000)(1.0000)</UNT>\r\n"
                  "<CLR>(#3)(ZT 110-3|Flax|Zotone Classic|)</CLR>\r\n"
                  "<BAS>(#1)(Pastel base)(950.000)(0.000)(0.000)(0.000)</BAS>\r\n"
                  "<CAN>(#2)(1 l)(1000.0000)($0$)</CAN>\r\n"
                  "<LQT>(1)</LQT>\r\n"
                  "<FRM>(7)(1,WH,12.5)(2,BK,0.25):(1000.0000)($0$)($0$)</FRM>\r\n"
                  "<FRT>(1,13,2,0.25)</FRT>\r\n"
                  "<RFL>" +
                  curve +
                  "</RFL>\r\n"
                  "<X02>(40.00)(42.13)(30.00)</X02>\r\n"
                  "<DIS>(#4)(Mixer)</DIS>\r\n"
                  "<USR>(U1)(Ann)</USR>\r\n"
                  "<TIM>(2026:03:05)(07:08:09)</TIM>\r\n"
                  "<DSP_WEIGHT>(1234.50)</DSP_WEIGHT>\r\n"
                  "<ETM>(1.50)(2.25)</ETM>\r\n"
                  "</FORMULA>\r\n");
    // Pins the absolute id that the element record test spells out literally.
    EXPECT_EQ(Zo_GetAbsDataId(summary_.data_id), 1234567890u);
}

TEST_F(JobXmlTest, CompactRecordShowsTheProductTextsThatAreThere) {
    const struct {
        int32_t productId;
        const char* product;
        const char* subproduct;
        const char* line;
    } cases[] = {
        {0, "P", "S", "<PRD>(P)(S)</PRD>\r\n"},
        {0, "", "S", "<PRD>(S)</PRD>\r\n"},
        {0, "", "", "<PRD></PRD>\r\n"},
        {1, "", "", "<PRD>(#1)(#1)</PRD>\r\n"},
    };
    // With product id 0, each non-empty text goes in its own parentheses. With a non-zero id,
    // (#id) leads each part, and empty texts leave only the ids.
    for (const auto& c : cases) {
        job_.m_PrdId = c.productId;
        job_.m_sPrd = c.product;
        job_.m_sSpd = c.subproduct;
        EXPECT_NE(Compact().find(c.line), std::string::npos) << c.line;
    }
}

TEST_F(JobXmlTest, RemoteJobsCarryTheirShopData) {
    Zo_ShopData stored;
    stored.m_Shop1 = "Paint & Co";
    stored.m_Shop2 = "North";
    stored.m_PcId = "PC9";
    stored.m_Nprog = 12;
    stored.m_UserId = "u<1>";
    stored.m_UserName = "Bob";
    job_.UpdateShopData(stored, 1);
    // Markup characters are written as hexadecimal character references, so & becomes &#x26; and
    // <, > become &#x3c;, &#x3e;. The empty third shop field keeps its empty parentheses.
    const std::string compactShop = "<SHP>(Paint &#x26; Co)(North)()(PC9)(12)(u&#x3c;1&#x3e;)(Bob)</SHP>\r\n";
    const std::string elementShop =
        "<SHP><SHP1>Paint &#x26; Co</SHP1><SHP2>North</SHP2><SHP3></SHP3><PCID>PC9</PCID><NPROG>12</NPROG>"
        "<USRID>u&#x3c;1&#x3e;</USRID><USRNAME>Bob</USRNAME></SHP>\r\n";
    // Both remote sources put SHP in the compact record.
    for (HF_DATASOURCE_TYPE source : {HF_SOURCE_REMOTE, HF_SOURCE_REMOTEFIXED}) {
        job_.SetFormulaSource(source);
        EXPECT_NE(Compact().find(compactShop), std::string::npos) << source;
    }
    // With the standard source, SHP is left out of both records unless the element record is asked
    // for it through withShop.
    job_.SetFormulaSource(HF_SOURCE_STANDARD);
    EXPECT_EQ(Compact().find("<SHP>"), std::string::npos);
    EXPECT_EQ(Element().find("<SHP>"), std::string::npos);
    EXPECT_NE(Element(nullptr, nullptr, true).find(elementShop), std::string::npos);
}

TEST_F(JobXmlTest, ElementRecordHoldsEveryAspectInChildElements) {
    job_.SetTintingTimeElapsed(3.0);
    job_.m_Rgb = 0x00336699;  // blue 0x33, green 0x66, red 0x99
    job_.m_BaseLinked = 1;
    job_.SetFrmBarcode("8001234");
    Zo_ShopData shop;
    shop.m_UserId = "U1";
    shop.m_UserName = "Ann";
    Zo_DispenserData dispenser;
    dispenser.m_Id = 4;
    dispenser.m_Descr = "Mixer";
    // PRDCODE, SUBPCODE and the base CODE come from the data set tables, not from the job. BASFRM
    // carries m_BaseLinked and BCD the barcode. Weights and elapsed times sit in wrapper elements,
    // with each entry on its own line.
    EXPECT_EQ(Element(&shop, &dispenser),
              "<FORMULA>\r\n"
              "<GDT><ID>1234567890</ID></GDT>\r\n"
              "<SRC><ID>0</ID></SRC>\r\n"
              "<PRD><PRDID>1</PRDID><PRDCODE>INT</PRDCODE><PRDDSC>Interior wall paint</PRDDSC>"
              "<SPDID>1</SPDID><SUBPCODE>MATT</SUBPCODE><SPDDSC>Interior matt</SPDDSC></PRD>\r\n"
              "<WGH>0</WGH>\r\n"
              "<UNT><UNIT>1.0000</UNIT><FRAC>1.0000</FRAC></UNT>\r\n"
              "<CLR><ID>3</ID><DSC>ZT 110-3|Flax|Zotone Classic|</DSC></CLR>\r\n"
              "<RGB>#996633</RGB>\r\n"
              "<BAS><ID>1</ID><CODE>P</CODE><DSC>Pastel base</DSC><FQ>950.000</FQ><FW>0.000</FW>"
              "<FQC>0.000</FQC><FWC>0.000</FWC></BAS>\r\n"
              "<CAN><ID>2</ID><DSC>1 l</DSC><NOMQ>1000.0000</NOMQ><WGH>0</WGH></CAN>\r\n"
              "<LQT>1</LQT>\r\n"
              "<FRM><YFRM><CMP><ID>1</ID><CODE>WH</CODE><QTY>12.5</QTY><REF_LOT></REF_LOT></CMP>"
              "<CMP><ID>2</ID><CODE>BK</CODE><QTY>0.25</QTY><REF_LOT></REF_LOT></CMP></YFRM>"
              "<NOMQ0>1000.0000</NOMQ0><WGT>0</WGT><BASFRM>1</BASFRM></FRM>\r\n"
              "<BCD>8001234</BCD>\r\n"
              "<DIS><ID>4</ID><DSC>Mixer</DSC></DIS>\r\n"
              "<USR><USRID>U1</USRID><USRNAM>Ann</USRNAM></USR>\r\n"
              "<TIM><DATE>2026:03:05</DATE><TIME>07:08:09</TIME></TIM>\r\n"
              "<WEIGHTS>\r\n<DSP_WEIGHT>1234.50</DSP_WEIGHT>\r\n</WEIGHTS>\r\n"
              "<ETMS>\r\n<ETM>3.00</ETM>\r\n</ETMS>\r\n"
              "</FORMULA>\r\n");
}

// RGB takes m_Rgb when it is non-zero, otherwise the colour derived from the reflectance curve.
// With neither, it is #000000.
TEST_F(JobXmlTest, TheRgbIsTheColourThePictureShows) {
    // A pale grey-blue curve, as a light colour of the card would measure.
    double curve[HFormula::kReflectancePoints];
    // Falls by 0.01 per band from 0.80.
    for (int band = 0; band < HFormula::kReflectancePoints; ++band) curve[band] = 0.8 - 0.01 * band;
    const uint32_t fromCurve = *ReflectanceDisplayColour(curve);
    const auto rgbLine = [](uint32_t rgb) {
        char text[40];
        // Red is the low byte, so the bytes print low to high to give #rrggbb.
        std::snprintf(text, sizeof text, "<RGB>#%02x%02x%02x</RGB>\r\n", rgb & 0xFF, (rgb >> 8) & 0xFF,
                      (rgb >> 16) & 0xFF);
        return std::string(text);
    };
    // Ensures the derived colour is not black, so the first check cannot pass through the #000000
    // fallback.
    ASSERT_GT(fromCurve & 0xFF, 0xB0u);  // light, far from black
    std::copy(std::begin(curve), std::end(curve), job_.m_Refl);
    job_.m_Rgb = 0;
    EXPECT_NE(Element().find(rgbLine(fromCurve)), std::string::npos) << Element();
    job_.m_Rgb = 0x00336699;  // a stored display colour comes first
    EXPECT_NE(Element().find("<RGB>#996633</RGB>\r\n"), std::string::npos);
    job_.m_Rgb = 0;
    std::fill(std::begin(job_.m_Refl), std::end(job_.m_Refl), 0.0);  // no colour data at all
    EXPECT_NE(Element().find("<RGB>#000000</RGB>\r\n"), std::string::npos);
}

TEST_F(JobXmlTest, ElementRecordListsTheJobsInformation) {
    Zo_FrmInfo info, matching;
    info.AddInfo(1, "Gloss", "Matt");
    info.AddInfo(2, "Coat", "2");
    matching.AddInfo(1, "dE", "0.4");
    job_.SetFrmInfo(info);
    job_.SetFrmCmInfo(matching);
    job_.m_ExtAddInfo.AddInfo(1, "HARD", "3.5");
    // The three kinds of information follow one another. The extended entries become CMP with CODE
    // and QTY, and the matching ones nested CM_INF with KEY and VALUE.
    const std::string record = Element();
    EXPECT_NE(record.find("<FRM_INF><INF><ID>1</ID><LABEL>Gloss</LABEL><CODE>Matt</CODE></INF>"
                          "<INF><ID>2</ID><LABEL>Coat</LABEL><CODE>2</CODE></INF></FRM_INF>\r\n"
                          "<FRM_EXT_INF><CMP><CODE>HARD</CODE><QTY>3.5</QTY></CMP></FRM_EXT_INF>\r\n"
                          "<CM_INF><CM_INF><ID>1</ID><KEY>dE</KEY><VALUE>0.4</VALUE></CM_INF></CM_INF>\r\n"),
              std::string::npos)
        << record;
}

TEST_F(JobXmlTest, ElementRecordRaisesFaintReflectanceInTheJobCompactRecordDoesNot) {
    // Odd bands get 0.005 and even bands 0.5.
    for (int i = 0; i < 16; ++i) job_.m_Refl[i] = i % 2 ? 0.005 : 0.5;
    std::string compactCurve, elementCurve;
    for (int i = 0; i < 16; ++i) {
        compactCurve += i % 2 ? "(0.0050)" : "(0.5000)";
        elementCurve += std::string(i ? "|" : "") + (i % 2 ? "0.0100" : "0.5000");
    }
    // Checked before Element, because writing the element record changes m_Refl in the job.
    EXPECT_NE(Compact().find("<RFL>" + compactCurve + "</RFL>"), std::string::npos);
    EXPECT_EQ(job_.m_Refl[1], 0.005);
    // The element record raises 0.005 to 0.0100 in the job's own m_Refl and joins the points with
    // "|", while 0.5 stays as it was.
    EXPECT_NE(Element().find("<RFL>" + elementCurve + "</RFL>"), std::string::npos);
    EXPECT_EQ(job_.m_Refl[1], 0.01);
    EXPECT_EQ(job_.m_Refl[0], 0.5);
}

TEST_F(JobXmlTest, FaintColorimetryIsLeftOut) {
    // The element record drops RFL and X10 at these values but keeps X02 at 0.02.
    job_.m_Refl[0] = 0.01;  // not above the element record's least value
    job_.m_X10[0] = 0.01;
    job_.m_X02[0] = 0.02;
    const std::string element = Element();
    EXPECT_EQ(element.find("<RFL>"), std::string::npos);
    EXPECT_EQ(element.find("<X10>"), std::string::npos);
    EXPECT_NE(element.find("<X02><X>0.02</X><Y>0.00</Y><Z>0.00</Z></X02>"), std::string::npos);
    const std::string compact = Compact();
    // The compact record keeps the same faint values and leaves out RFL only once the value is as
    // small as 0.00001.
    EXPECT_NE(compact.find("<RFL>(0.0100)"), std::string::npos);
    EXPECT_NE(compact.find("<X10>(0.01)(0.00)(0.00)</X10>"), std::string::npos);
    job_.m_Refl[0] = 0.00001;
    EXPECT_EQ(Compact().find("<RFL>"), std::string::npos);
}

TEST_F(JobXmlTest, AGivenCodedFormulaIsWrittenAsItStands) {
    const std::string coded = "<CMP><ID>9</ID></CMP>";
    // The coded text replaces the colorant list inside YFRM unchanged.
    EXPECT_NE(Element(nullptr, nullptr, false, &coded).find("<YFRM><CMP><ID>9</ID></CMP></YFRM>"),
              std::string::npos);
}

TEST_F(JobXmlTest, AJobWithoutFormulaWritesNothing) {
    // With no formula text, both writers return 0 and put nothing on the stream, not even the
    // FORMULA tags.
    job_.m_sFrm.clear();
    const std::tm time = FixedTime();
    EXPECT_EQ(Captured([&](std::FILE* file) {
                  EXPECT_EQ(job_.WriteXML(file, nullptr, nullptr, nullptr, &time, nullptr, 0.0), 0);
                  EXPECT_EQ(job_.WriteXMLEx(file, nullptr, nullptr, nullptr, &time, nullptr, false, false,
                                            nullptr, 0.0),
                            0);
              }),
              "");
}

TEST_F(JobXmlTest, AStreamThatRefusesTheRecordIsNotReportedAsWritten) {
    const std::string path = DocumentPath("READONLY.XML");
    testing_support::WriteFile(path, "x");
    // A stream opened read-only refuses the write, so each of the four writers must return 0. The
    // return value reflects what the stream accepted.
    std::FILE* readOnly = std::fopen(path.c_str(), "rb");
    ASSERT_NE(readOnly, nullptr);
    EXPECT_EQ(job_.WriteXML(readOnly, nullptr, nullptr, nullptr, nullptr, nullptr, 0.0), 0);
    EXPECT_EQ(
        job_.WriteXMLEx(readOnly, nullptr, nullptr, nullptr, nullptr, nullptr, false, false, nullptr, 0.0),
        0);
    EXPECT_EQ(job_.WriteXMLExCodePercentage(readOnly, nullptr, nullptr, nullptr, nullptr, nullptr, false,
                                            false, nullptr, nullptr),
              0);
    EXPECT_EQ(job_.WriteXMLFormulaAndCansList(readOnly, nullptr, nullptr, nullptr), 0);
    std::fclose(readOnly);
    // A null stream also yields 0.
    EXPECT_EQ(job_.WriteXML(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, 0.0), 0);
}

TEST_F(JobXmlTest, RecordsWithoutATimeAreStampedNow) {
    const std::string path = DocumentPath();
    // With a null time, both records take the current time. They share one document so that XPath
    // can pick each record by position.
    WriteDocument(path, [&](std::FILE* file) {
        EXPECT_EQ(job_.WriteXML(file, nullptr, nullptr, nullptr, nullptr, nullptr, 0.0), 1);
        EXPECT_EQ(
            job_.WriteXMLEx(file, nullptr, nullptr, nullptr, nullptr, nullptr, false, false, nullptr, 0.0),
            1);
    });
    ASSERT_TRUE(WellFormed(path));
    // FORMULA[2] is the element record; its DATE has ten characters of digits and colons.
    const std::string date = XPath(path, "string(//FORMULA[2]/TIM/DATE)");
    ASSERT_EQ(date.size(), 10u) << date;
    EXPECT_EQ(date.find_first_not_of("0123456789:"), std::string::npos) << date;
    EXPECT_EQ(date.substr(0, 2), "20");
    // The compact record's TIM has the form (yyyy:mm:dd)(hh:mm:ss), which is 22 characters.
    EXPECT_EQ(XPath(path, "string(//FORMULA[1]/TIM)").size(), 22u);
}

}  // namespace
