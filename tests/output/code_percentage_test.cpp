// The record of a job's formula by colorant codes: the job's own formula and units, a lead text
// instead of the record wrapper, and the lines the dispensed record has that it has not.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "job/job_side_records.h"
#include "output/job_record_fixture.h"

namespace {

using output_test::Captured;
using output_test::FixedTime;

class CodePercentageTest : public output_test::SampleJobTest {
  protected:
    // Both helpers pass the same fixed time, so the records can be compared as whole strings.
    std::string Record(const std::string* coded, const std::string* lead) {
        const std::tm time = FixedTime();
        return Captured([&](std::FILE* file) {
            EXPECT_EQ(job_.WriteXMLExCodePercentage(file, nullptr, nullptr, nullptr, &time, nullptr, false,
                                                    false, coded, lead),
                      1);
        });
    }
    std::string Dispensed() {
        const std::tm time = FixedTime();
        return Captured([&](std::FILE* file) {
            job_.WriteXMLEx(file, nullptr, nullptr, nullptr, &time, nullptr, false, false, nullptr, 0.0);
        });
    }
};

TEST_F(CodePercentageTest, RecordFollowsTheDispensedOneWithoutWrapperWeightsAndAdditives) {
    // The low byte of m_Rgb comes out first, so 0x000000FF is written as #ff0000.
    job_.m_Rgb = 0x000000FF;
    job_.m_Refl[0] = 0.5;
    job_.m_X10[0] = 20.0;
    // The extra information and the tinting time are set, but they must not show up in this
    // record.
    job_.m_ExtAddInfo.AddInfo(1, "HARD", "3.5");
    job_.SetTintingTimeElapsed(3.0);
    const std::string lead = "<LEAD/>\r\n";
    std::string curve = "0.5000";
    // Reflectance is written as sixteen values joined by '|'; the first is the 0.5 set here and
    // the other fifteen are 0.01.
    for (int i = 1; i < 16; ++i) curve += "|0.0100";
    // The lead text comes first and takes the place of the record wrapper; no weights and no
    // additives follow.
    EXPECT_EQ(Record(nullptr, &lead),
              "<LEAD/>\r\n"
              "<GDT><ID>1234567890</ID></GDT>\r\n"
              "<SRC><ID>0</ID></SRC>\r\n"
              "<PRD><PRDID>1</PRDID><PRDCODE>INT</PRDCODE><PRDDSC>Interior wall paint</PRDDSC>"
              "<SPDID>1</SPDID><SUBPCODE>MATT</SUBPCODE><SPDDSC>Interior matt</SPDDSC></PRD>\r\n"
              "<WGH>0</WGH>\r\n"
              "<UNT><UNIT>1.0000</UNIT><FRAC>1.0000</FRAC></UNT>\r\n"
              "<CLR><ID>3</ID><DSC>ZT 110-3|Flax|Zotone Classic|</DSC></CLR>\r\n"
              "<BAS><ID>1</ID><CODE>P</CODE><DSC>Pastel base</DSC><FQ>950.000</FQ><FW>0.000</FW>"
              "<FQC>0.000</FQC><FWC>0.000</FWC></BAS>\r\n"
              "<CAN><ID>2</ID><DSC>1 l</DSC><NOMQ>1000.0000</NOMQ><WGH>0</WGH></CAN>\r\n"
              "<LQT>1</LQT>\r\n"
              "<FRM><YFRM><CMP><ID>1</ID><CODE>WH</CODE><QTY>12.5</QTY><REF_LOT></REF_LOT></CMP>"
              "<CMP><ID>2</ID><CODE>BK</CODE><QTY>0.25</QTY><REF_LOT></REF_LOT></CMP></YFRM>"
              "<NOMQ0>1000.0000</NOMQ0><WGT>0</WGT><BASFRM>0</BASFRM></FRM>\r\n"
              "<RFL>" +
                  curve +
                  "</RFL>\r\n"
                  "<RGB>#ff0000</RGB>\r\n"
                  "<X10><X>20.00</X><Y>0.00</Y><Z>0.00</Z></X10>\r\n"
                  "<TIM><DATE>2026:03:05</DATE><TIME>07:08:09</TIME></TIM>\r\n");
}

TEST_F(CodePercentageTest, WithoutLeadTextTheCodedFormulaLeads) {
    const std::string coded = "<CMP>given</CMP>";
    const std::string own =
        "<CMP><ID>1</ID><CODE>WH</CODE><QTY>12.5</QTY><REF_LOT></REF_LOT></CMP>"
        "<CMP><ID>2</ID><CODE>BK</CODE><QTY>0.25</QTY><REF_LOT></REF_LOT></CMP>";
    std::string record = Record(nullptr, nullptr);
    // With no lead text, the job's own component list is written first, just before "<GDT>".
    EXPECT_EQ(record.substr(0, own.size() + 5), own + "<GDT>");
    EXPECT_NE(record.find("<YFRM>" + own + "</YFRM>"), std::string::npos);
    record = Record(&coded, nullptr);
    EXPECT_EQ(record.substr(0, own.size() + 5), own + "<GDT>");
    // A coded formula that is passed in replaces only what is inside YFRM; the list at the start
    // is still the job's own.
    EXPECT_NE(record.find("<YFRM>" + coded + "</YFRM>"), std::string::npos);
}

TEST_F(CodePercentageTest, ValuesAreTheJobsOwnNotTheDosedOnes) {
    job_.m_sFrg = "(WH:1:7.5)";  // dosed by colorant codes: the dispensed record shows this
    const std::string dispensed = Dispensed();
    // The dispensed record follows m_sFrg: weight flag 1 and 7.5 of WH. The code-percentage record
    // keeps the job's own flag 0 and 12.5.
    EXPECT_NE(dispensed.find("<WGH>1</WGH>"), std::string::npos);
    EXPECT_NE(
        dispensed.find("<YFRM><CMP><ID>1</ID><CODE>WH</CODE><QTY>7.5</QTY><REF_LOT></REF_LOT></CMP></YFRM>"),
        std::string::npos);
    const std::string own = Record(nullptr, nullptr);
    EXPECT_NE(own.find("<WGH>0</WGH>"), std::string::npos);
    EXPECT_NE(own.find("<YFRM><CMP><ID>1</ID><CODE>WH</CODE><QTY>12.5</QTY>"), std::string::npos);
    job_.m_sFrm.clear();  // nothing to dispense, but the formula's record is still written
    // With no formula there are no components to lead, so the record starts at "<GDT>".
    EXPECT_EQ(Record(nullptr, nullptr).substr(0, 5), "<GDT>");
}

TEST_F(CodePercentageTest, UnitsAreThoseOfTheFlagInForceAndNoneForAnyOtherFlag) {
    // Units are stored under each flag; the record writes the set for the flag in force, and flag
    // 2 has no set, so it gets zeros.
    job_.SetUnit(1, 3.0, 5.0, 1.0);  // weight units
    job_.SetUnit(0, 2.0, 4.0, 1.0);  // volume units, in force
    const struct {
        int flag;
        const char* units;
    } cases[] = {
        {0, "<WGH>0</WGH>\r\n<UNT><UNIT>2.0000</UNIT><FRAC>4.0000</FRAC></UNT>\r\n"},
        {1, "<WGH>1</WGH>\r\n<UNT><UNIT>3.0000</UNIT><FRAC>5.0000</FRAC></UNT>\r\n"},
        {2, "<WGH>2</WGH>\r\n<UNT><UNIT>0.0000</UNIT><FRAC>0.0000</FRAC></UNT>\r\n"},
    };
    for (const auto& c : cases) {
        job_.m_bWeightMode = c.flag;
        EXPECT_NE(Record(nullptr, nullptr).find(c.units), std::string::npos) << c.flag;
    }
}

TEST_F(CodePercentageTest, WithoutProductTableTheDescriptionsStayEmpty) {
    job_.m_PrdId = 0;
    job_.m_SpdId = 0;
    // With ids 0, the code-percentage record leaves out PRDID and SPDID and writes empty codes and
    // descriptions.
    EXPECT_NE(
        Record(nullptr, nullptr)
            .find(
                "<PRD><PRDCODE></PRDCODE><PRDDSC></PRDDSC><SUBPCODE></SUBPCODE><SPDDSC></SPDDSC></PRD>\r\n"),
        std::string::npos);
    // The dispensed record still writes the descriptions the job carries, with empty codes.
    EXPECT_NE(Dispensed().find("<PRD><PRDCODE></PRDCODE><PRDDSC>Interior wall paint</PRDDSC>"
                               "<SUBPCODE></SUBPCODE><SPDDSC>Interior matt</SPDDSC></PRD>\r\n"),
              std::string::npos);
}

}  // namespace
