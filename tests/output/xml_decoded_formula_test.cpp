// The colorant formula of a job by colorant codes, as the compact and element records carry it:
// codes from the right data set, escaped, cut short where a colorant is missing, and the lot of
// the colorant last poured into the dispenser's tank.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "dictionary/table_set_ex.h"
#include "job/job_side_records.h"
#include "output/dispenser_job.h"
#include "output/job_record_fixture.h"
#include "output/xml_lint.h"
#include "registry/lot_refilling_db.h"
#include "registry/refill_info.h"
#include "support/dataset_builder.h"
#include "support/scoped_env.h"

namespace {

using output_test::Captured;
using output_test::TestJob;
using output_test::WellFormed;
using output_test::WriteDocument;
using output_test::XPath;
using testing_support::DatasetBuilder;

// Data set ids under which the two builders register their tables, also written into each set's
// parameter table as DATAID; the job's data id decides which set's tables the writers take codes
// from.
constexpr uint32_t kDataA = 11;
constexpr uint32_t kDataB = 12;

// Each test starts with data set A, whose codes hold markup characters, and data set B, which
// codes colorant 1 differently and has no colorant 2. The job is on A with the formula
// "1,10,2,0.5" and a reference quantity of 1000.
class DecodedFormulaTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // Data set A: colorant codes with markup characters, a base, one product line.
        DatasetBuilder a("C:\\GDATA\\A\\");
        // The codes hold &, < and >, so every record must escape them and a parser must read them
        // back unchanged.
        a.Table(Y_CNTS)
            .Row({{"ID", 1}, {"CODE", "W&1"}})
            .Row({{"ID", 2}, {"CODE", "B<2>"}})
            .Row({{"ID", 3}, {"CODE", "K"}});
        a.Table(Y_BASES).Row({{"ID", 1}, {"CODE", "P&Q"}});
        a.Table(Y_PRODUCTS).Row({{"ID", 1}, {"CODE", "IN<T>"}, {"PATH", "P1"}});
        a.ProductTable(Y_SUBPRODS, "P1").Row({{"ID", 1}, {"CODE", "M&M"}, {"PATH", "S1"}});
        a.Table(Y_PARAM).Row({{"KEY", "DATAID"}, {"VALUE", std::to_string(kDataA)}});
        ASSERT_TRUE(a.Write());
        ASSERT_TRUE(a.Register(kDataA));
        // Data set B: the same colorant 1 under another code, no colorant 2.
        DatasetBuilder b("C:\\GDATA\\B\\");
        b.Table(Y_CNTS).Row({{"ID", 1}, {"CODE", "BWHITE"}}).Row({{"ID", 3}, {"CODE", "BK"}});
        b.Table(Y_BASES).Row({{"ID", 1}, {"CODE", "BB"}});
        b.Table(Y_PARAM).Row({{"KEY", "DATAID"}, {"VALUE", std::to_string(kDataB)}});
        ASSERT_TRUE(b.Write());
        ASSERT_TRUE(b.Register(kDataB));

        job_.SetDataId(kDataA, nullptr);
        job_.SetUnit(0, 1.0, 1.0, 1.0);
        job_.m_RefQty = 1000.0;
        // The formula is a comma list of colorant id and quantity pairs: colorant 1 with 10, then
        // colorant 2 with 0.5.
        job_.m_sFrm = "1,10,2,0.5";
    }

    // The FRM line of the compact record.
    std::string CompactFrm(CZotableEx* tables = nullptr) {
        const std::string record = Captured(
            [&](std::FILE* file) { job_.WriteXML(file, nullptr, nullptr, nullptr, nullptr, tables, 0.0); });
        const size_t at = record.find("<FRM>");
        // The FRM element runs from "<FRM>" up to the next line end; if no FRM is found the result
        // is empty rather than a substring from npos.
        return at == std::string::npos ? "" : record.substr(at, record.find("\r\n", at) - at);
    }
    // The YFRM content of the element record.
    std::string ElementYfrm(Zo_DispenserData* dispenser = nullptr, CZotableEx* tables = nullptr) {
        const std::string record = Captured([&](std::FILE* file) {
            job_.WriteXMLEx(file, nullptr, nullptr, dispenser, nullptr, tables, false, false, nullptr, 0.0);
        });
        const size_t at = record.find("<YFRM>");
        // The 6 is the length of "<YFRM>", so only the content between the tags is kept; for
        // example "<YFRM><CMP>x</CMP></YFRM>" gives "<CMP>x</CMP>".
        return at == std::string::npos ? "" : record.substr(at + 6, record.find("</YFRM>") - at - 6);
    }

    testing_support::ScopedWorkstation ws_;
    // Pins ZO_ACP to 1252 for every test, so the escaped bytes below do not depend on the
    // machine's code page.
    testing_support::ScopedEnv acp_{"ZO_ACP", "1252"};
    TestJob job_;
};

TEST_F(DecodedFormulaTest, CompactCodesAreEscapedAndStopAtAMissingColorant) {
    const struct {
        const char* formula;
        const char* coded;
    } cases[] = {
        {"1,10,2,0.5", "(1,W&#x26;1,10)(2,B&#x3c;2&#x3e;,0.5)"},
        {"1,10,9,1,3,2", "(1,W&#x26;1,10)"},  // colorant 9 is not in the table
        {"1,10,2", "(1,W&#x26;1,10)"},        // an id without quantity ends the walk
        {"3,2,", "(3,K,2)"},                  // a final comma opens no pair
        {" 3 , 2.50 ", "(3,K,2.50)"},         // quantities as the formula writes them
        {"abc,1,3,2", ""},
        {"0,5", ""},
        {"3x,5", ""},
        {"3,<b>&", "(3,K,&#x3c;b&#x3e;&#x26;)"},
    };
    for (const auto& c : cases) {
        job_.m_sFrm = c.formula;
        // Every compact FRM ends in ":(1000.0000)($0$)($0$)", with m_RefQty at four decimals.
        // "1,10,9,1,3,2" stops at colorant 9, so colorant 3 is never reached even though it is in
        // the table. "abc,1,3,2" gives no pair at all, because the walk stops at its first item.
        // In "3,<b>&" the quantity text is kept as written and escaped.
        EXPECT_EQ(CompactFrm(), std::string("<FRM>") + c.coded + ":(1000.0000)($0$)($0$)</FRM>") << c.formula;
    }
}

TEST_F(DecodedFormulaTest, ElementCodesAreEscapedAndStopAtAMissingColorant) {
    // Colorant 2 is coded, then the walk stops at the unknown colorant 9, so colorant 1 after it
    // is dropped. With no dispenser, REF_LOT stays empty.
    job_.m_sFrm = "2,0.5,9,1,1,10";
    EXPECT_EQ(ElementYfrm(),
              "<CMP><ID>2</ID><CODE>B&#x3c;2&#x3e;</CODE><QTY>0.5</QTY><REF_LOT></REF_LOT></CMP>");
}

// Tables passed in take precedence over the job's data set. B has no colorant 2, so only the first
// pair survives. Without tables, A's codes come back. An unregistered data id gives no pairs: the
// compact record still carries its quantity tail, and the element record's YFRM is empty.
TEST_F(DecodedFormulaTest, CodesComeFromTheGivenTablesOtherwiseFromTheJobsDataSet) {
    CZotableEx b;
    b.SetDataId(kDataB);
    EXPECT_EQ(CompactFrm(&b), "<FRM>(1,BWHITE,10):(1000.0000)($0$)($0$)</FRM>");
    EXPECT_EQ(ElementYfrm(nullptr, &b),
              "<CMP><ID>1</ID><CODE>BWHITE</CODE><QTY>10</QTY><REF_LOT></REF_LOT></CMP>");
    EXPECT_EQ(CompactFrm(), "<FRM>(1,W&#x26;1,10)(2,B&#x3c;2&#x3e;,0.5):(1000.0000)($0$)($0$)</FRM>");
    job_.SetDataId(999, nullptr);  // a data set nobody registered
    EXPECT_EQ(CompactFrm(), "<FRM>:(1000.0000)($0$)($0$)</FRM>");
    EXPECT_EQ(ElementYfrm(), "");
}

// The reason text is empty exactly when every pair is coded. Otherwise WriteDispenserRecord
// returns false and writes nothing, in both the element and the compact form.
TEST_F(DecodedFormulaTest, TheDispenserGetsTheWholeFormulaOrNoRecord) {
    const struct {
        const char* formula;
        const char* why;  // "" when every colorant is coded
    } cases[] = {
        {"1,10,2,0.5", ""},
        {"3,2,", ""},
        {"1,10,9,1,3,2", "colorant 9 is not in the colorant table of data set 11"},
        {"1,10,2", "colorant 2 has no quantity in the formula"},
        {"abc,1,3,2", "the formula item \"abc\" is no colorant id"},
        {"0,5", "the formula item \"0\" is no colorant id"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.formula);
        job_.m_sFrm = c.formula;
        const bool whole = *c.why == '\0';
        EXPECT_EQ(UncodedFormulaReason(job_),
                  whole ? "" : std::string("cannot be dispensed whole: ") + c.why);
        for (bool element : {true, false}) {
            // Starts opposite to the expected value, so the check below passes only once the
            // call's result has been stored.
            bool written = !whole;
            const std::string record =
                Captured([&](std::FILE* file) { written = WriteDispenserRecord(&job_, file, element); });
            EXPECT_EQ(written, whole);
            EXPECT_EQ(record.empty(), !whole);
        }
    }
    job_.m_sFrm = "1,10";
    job_.SetDataId(999, nullptr);  // a data set nobody registered: no table to code from
    EXPECT_EQ(UncodedFormulaReason(job_),
              "cannot be dispensed whole: the colorant table of data set 999 cannot be opened");
    // With no colorant table to open, the reason names the data set and no record is written.
    EXPECT_EQ(Captured([&](std::FILE* file) { EXPECT_FALSE(WriteDispenserRecord(&job_, file, true)); }), "");
}

// Colorant 1 on dispenser 5, data set A, is poured twice on the same date. The 14:00:00 pouring is
// later than 08:00:00, so its lot is the one carried, escaped. The other two pourings differ in
// dispenser or data set, so colorant 2 gets an empty REF_LOT.
TEST_F(DecodedFormulaTest, EachColorantCarriesTheLotLastPouredIntoTheDispenser) {
    Zo_LotRefillingDb refills;
    const struct {
        int32_t dispenser;
        uint32_t dataId;
        int32_t colorant;
        const char* time;
        const char* lot;
    } pourings[] = {
        {5, kDataA, 1, "14:00:00", "L<PM>&"},
        {5, kDataA, 1, "08:00:00", "L-AM"},
        {6, kDataA, 2, "09:00:00", "OTHER-DISPENSER"},
        {5, kDataB, 2, "09:00:00", "OTHER-DATA"},
    };
    for (const auto& p : pourings) {
        Zo_RefillInfo info;
        info.m_lDispenserId = p.dispenser;
        info.m_ulDataId = p.dataId;
        info.m_lColorantId = p.colorant;
        info.m_sDate = "20260301";
        info.m_sTime = p.time;
        info.m_sLotCode = p.lot;
        info.m_Tanks = {1};
        // Add returns 1 for each pouring it stores.
        ASSERT_EQ(refills.Add(&info, 0), 1);
    }
    Zo_DispenserData dispenser;
    dispenser.m_Id = 5;
    EXPECT_EQ(
        ElementYfrm(&dispenser),
        "<CMP><ID>1</ID><CODE>W&#x26;1</CODE><QTY>10</QTY><REF_LOT>L&#x3c;PM&#x3e;&#x26;</REF_LOT></CMP>"
        "<CMP><ID>2</ID><CODE>B&#x3c;2&#x3e;</CODE><QTY>0.5</QTY><REF_LOT></REF_LOT></CMP>");
    // Without a dispenser no lot is looked up, so the lot text must not appear.
    EXPECT_EQ(ElementYfrm().find("L&#x3c;PM"), std::string::npos);  // no dispenser, no lots
}

// The compact, element and code-percentage records go into one document. That document must parse,
// and XPath must read each code back without its escapes.
TEST_F(DecodedFormulaTest, TableCodesWithMarkupKeepEveryRecordWellFormed) {
    job_.m_PrdId = 1;
    job_.m_SpdId = 1;
    job_.m_BasId = 1;
    const std::string path = ws_.root() + "/CODES.XML";
    WriteDocument(path, [&](std::FILE* file) {
        EXPECT_EQ(job_.WriteXML(file, nullptr, nullptr, nullptr, nullptr, nullptr, 0.0), 1);
        EXPECT_EQ(
            job_.WriteXMLEx(file, nullptr, nullptr, nullptr, nullptr, nullptr, false, false, nullptr, 0.0),
            1);
        EXPECT_EQ(job_.WriteXMLExCodePercentage(file, nullptr, nullptr, nullptr, nullptr, nullptr, false,
                                                false, nullptr, nullptr),
                  1);
    });
    ASSERT_TRUE(WellFormed(path));
    // FORMULA[1] is the compact record and FORMULA[2] the element record, in the order they were
    // written.
    EXPECT_EQ(XPath(path, "string(//FORMULA[1]/FRM)"), "(1,W&1,10)(2,B<2>,0.5):(1000.0000)($0$)($0$)");
    EXPECT_EQ(XPath(path, "string(//FORMULA[2]/FRM/YFRM/CMP[2]/CODE)"), "B<2>");
    EXPECT_EQ(XPath(path, "string(//FORMULA[2]/PRD/PRDCODE)"), "IN<T>");
    EXPECT_EQ(XPath(path, "string(//FORMULA[2]/PRD/SUBPCODE)"), "M&M");
    EXPECT_EQ(XPath(path, "string(//FORMULA[2]/BAS/CODE)"), "P&Q");
    EXPECT_EQ(XPath(path, "string(/FRM_REPORT/CMP[1]/CODE)"), "W&1");  // the code-percentage lead
}

// With align true the base code comes from the tables passed in (B gives "BB"); with false it
// comes from the job's data set A. A base id missing from the table gives an empty CODE. A data
// set with no base table gives no CODE element at all.
TEST_F(DecodedFormulaTest, BaseCodeFollowsTheAlignedTablesOnlyWhenAsked) {
    job_.m_BasId = 1;
    CZotableEx b;
    b.SetDataId(kDataB);
    const auto baseLine = [&](bool align) {
        const std::string record = Captured([&](std::FILE* file) {
            job_.WriteXMLEx(file, nullptr, nullptr, nullptr, nullptr, &b, align, false, nullptr, 0.0);
        });
        const size_t at = record.find("<BAS>");
        // Cutting at "<DSC>" limits each comparison to the ID and CODE parts of BAS.
        return record.substr(at, record.find("<DSC>", at) - at);
    };
    EXPECT_EQ(baseLine(true), "<BAS><ID>1</ID><CODE>BB</CODE>");
    EXPECT_EQ(baseLine(false), "<BAS><ID>1</ID><CODE>P&#x26;Q</CODE>");
    job_.m_BasId = 7;  // a base that vanished from the table
    EXPECT_EQ(baseLine(false), "<BAS><ID>7</ID><CODE></CODE>");
    job_.SetDataId(999, nullptr);  // no base table to look in
    EXPECT_EQ(baseLine(false), "<BAS><ID>7</ID>");
}

}  // namespace
