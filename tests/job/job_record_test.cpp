// The job record on its own: cleared values, setters and getters, copies, completeness.
#include <gtest/gtest.h>

#include <stdexcept>

#include "job/hformula.h"
#include "job/job_access.h"
#include "job/job_side_records.h"

namespace {

// A fresh job reports Status 1 and StatusEx bits 1|2|4|1024. GetShlPosEx fills -10 and returns 0,
// and returns 1 for a null pointer. Weight units read -1, -1, 1 and return 0. Volume units read 1,
// 1, 1 and return 1.
TEST(JobRecordTest, AFreshJobIsClearedAndIncomplete) {
    HFormula job;
    EXPECT_EQ(job.Status(), 1);
    EXPECT_EQ(job.StatusEx(0), 1 | 2 | 4 | 1024);
    int shelf[3];
    EXPECT_EQ(job.GetShlPosEx(shelf), 0);
    EXPECT_EQ(shelf[0], -10);
    EXPECT_EQ(job.GetShlPosEx(nullptr), 1);
    EXPECT_EQ(job.GetFormulaSource(), HF_SOURCE_MANUAL);
    double u, f, f2;
    EXPECT_EQ(job.GetWgUnits(&u, &f, &f2), 0);
    EXPECT_EQ(u, -1);
    EXPECT_EQ(f, -1);
    EXPECT_EQ(f2, 1);
    EXPECT_EQ(job.GetVlUnits(&u, &f, &f2), 1);
    EXPECT_EQ(u, 1);
    EXPECT_EQ(f, 1);
    EXPECT_EQ(f2, 1);
    int plg = 0, pnc = 0;
    job.GetPlg(&plg);
    job.GetPnc(&pnc);
    EXPECT_EQ(plg, -1);
    EXPECT_EQ(pnc, -1);
    // This pins HF_SOURCE_LAST at 9.
    EXPECT_EQ(HF_SOURCE_LAST, 9);
}

// Mode 1 selects weight. Mode 2 is neither volume nor weight: the weight mode becomes 0, the
// weight units go back to -1 and the volume units to 1.
TEST(JobRecordTest, SetUnitOutsideVolumeAndWeightResetsTheUnits) {
    HFormula job;
    job.SetUnit(1, 2, 3, 4);
    EXPECT_EQ(job.GetWeightMode(), 1);
    job.SetUnit(2, 5, 6, 7);
    EXPECT_EQ(job.GetWeightMode(), 0);
    double u, f, f2;
    job.GetWgUnits(&u, &f, &f2);
    EXPECT_EQ(u, -1);
    EXPECT_EQ(f, -1);
    job.GetVlUnits(&u, &f, &f2);
    EXPECT_EQ(u, 1);
    EXPECT_EQ(f2, 1);
}

// SetCustomer takes its texts first, third, second. A caller that passes them in reading order
// gets the second and third swapped.
TEST(JobRecordTest, CustomerTextsAreStoredFirstThirdSecond) {
    HFormula job;
    const std::string a = "A", b = "B", c = "C";
    job.SetCustomer(5, &a, &b, &c);
    std::string first, second, third;
    EXPECT_EQ(job.GetCustomer(&first, &second, &third), 5);
    EXPECT_EQ(first, "A");
    EXPECT_EQ(second, "C");
    EXPECT_EQ(third, "B");
}

// Number 0 is refused and returns 0. A number at or past the count appends; a smaller one
// overwrites entry number-1. Tracing the calls, (1,a) gives [a], (1,b) gives [a,b], and (1,c)
// gives [c,b]. An index past the end reads as 0 or "", and a negative index throws
// invalid_argument.
TEST(JobRecordTest, AddInfoAppendsAtOrPastTheCountAndOverwritesBelowIt) {
    Zo_FrmInfo info;
    EXPECT_EQ(info.AddInfo(0, "x", "y"), 0);
    EXPECT_EQ(info.AddInfo(1, "a", "1"), 1);
    EXPECT_EQ(info.AddInfo(1, "b", "2"), 1);
    ASSERT_EQ(info.GetNum(), 2);
    EXPECT_EQ(info.AddInfo(1, "c", "3"), 1);
    ASSERT_EQ(info.GetNum(), 2);
    EXPECT_EQ(info.GetLabel(0), "c");
    EXPECT_EQ(info.GetValue(1), "2");
    EXPECT_EQ(info.GetNum(5), 0);
    EXPECT_EQ(info.GetLabel(5), "");
    EXPECT_THROW(info.GetLabel(-1), std::invalid_argument);
    EXPECT_THROW(info.GetValue(-1), std::invalid_argument);
    EXPECT_THROW(info.GetNum(-1), std::invalid_argument);
}

// Flag 1 stores the shop data in the job and flag 0 copies it back. The copy back overwrites every
// field, so the stale custom key becomes "", the host flag 1 and the host int 0.
TEST(JobRecordTest, ShopDataGoesToTheRecordAndBack) {
    HFormula job;
    Zo_ShopData shop;
    shop.m_Shop1 = "Paint & Co";
    shop.m_Shop2 = "High St 1";
    shop.m_Shop3 = "Town";
    shop.m_PcId = "PC7";
    shop.m_Nprog = 42;
    shop.m_UserId = "u1";
    shop.m_UserName = "Ann";
    job.UpdateShopData(shop, 1);
    Zo_ShopData back;
    back.m_CustomKey1 = "stale";
    job.UpdateShopData(back, 0);
    EXPECT_EQ(back.m_Shop1, "Paint & Co");
    EXPECT_EQ(back.m_Shop2, "High St 1");
    EXPECT_EQ(back.m_Shop3, "Town");
    EXPECT_EQ(back.m_PcId, "PC7");
    EXPECT_EQ(back.m_Nprog, 42);
    EXPECT_EQ(back.m_UserId, "u1");
    EXPECT_EQ(back.m_UserName, "Ann");
    EXPECT_EQ(back.m_CustomKey1, "");
    EXPECT_EQ(back.m_HostFlag1, 1);
    EXPECT_EQ(back.m_HostInt1, 0);

    shop.m_Nprog = 0;
    shop.m_Shop1 = std::string(300, 'x');
    job.UpdateShopData(shop, 1);
    job.UpdateShopData(back, 0);
    // A 300-character first text is cut to 254. The fields after it are lost, so the user name
    // reads "".
    EXPECT_EQ(back.m_Shop1.size(), 254u);  // the text is cut, so the other fields are lost
    EXPECT_EQ(back.m_UserName, "");
}

// The @SHP text is split at '|'. Its fifth field is the progressive number, so "abc" reads 0,
// while the fields around it still land in place.
TEST(JobRecordTest, ShopTextWithANonNumericProgressiveReadsZero) {
    job_test::OpenJob job;
    job.ReadText("@SHP   \"s1|s2|s3|pc|abc|uid|name|extra\" \n");
    Zo_ShopData shop;
    shop.m_Nprog = 9;
    job.UpdateShopData(shop, 0);
    EXPECT_EQ(shop.m_Nprog, 0);
    EXPECT_EQ(shop.m_PcId, "pc");
    EXPECT_EQ(shop.m_UserName, "name");
}

struct FrdCase {
    const char* formula;
    const char* tinted;
    int result;
    const char* difference;  // compared as a formula: ids and amounts
};

// GetFrd subtracts per colorant. Tinted "1,2.0,2,1.5" minus formula "1,2.0" drops colorant 1,
// whose difference is 0, and leaves "2,1.5". A colorant tinted less, or missing from the tinted
// formula, returns 0 with "". Texts are compared after parsing, so "1.0" and "1" match.
TEST(JobRecordTest, GetFrdSubtractsTheFormulaFromTheTintedFormula) {
    const FrdCase cases[] = {
        {"1,2.0", "1,3.0,2,1.0", 1, "1,1,2,1"},
        {"1,2.0", "1,2.0,2,1.5", 1, "2,1.5"},
        {"1,2.0", "1,1.0,2,1.0", 0, ""},      // less tinted than the formula
        {"1,2.0,3,1", "1,3.0,2,1.0", 0, ""},  // colorant 3 missing from the tinted formula
        {"1,2.0,3,1", "1,3.0", 0, ""},        // fewer colorants tinted
        {"", "4,2.5", 1, "4,2.5"},            // no formula: the tinted one
        {"1,2", "", 1, ""},                   // nothing tinted
    };
    for (const FrdCase& c : cases) {
        HFormula job;
        job.SetFrm(c.formula, 1000, nullptr, 0);
        job.SetFrt(c.tinted);
        // The text starts as "junk", so the failing rows show it is overwritten with "".
        std::string text = "junk";
        double ref = 0;
        EXPECT_EQ(job.GetFrd(&text, &ref), c.result) << c.formula << " / " << c.tinted;
        // The reference quantity comes from SetFrm in every row, including the failing ones.
        EXPECT_EQ(ref, 1000);
        yformula got, want;
        got.set(text);
        want.set(c.difference);
        std::vector<int32_t> got_ids, want_ids;
        std::vector<double> got_q, want_q;
        got.parse(&got_ids, &got_q);
        want.parse(&want_ids, &want_q);
        EXPECT_EQ(got_ids, want_ids) << text;
        EXPECT_EQ(got_q, want_q) << text;
    }
}

// A copy raises LiveInstances by one until it leaves scope. It keeps the remote source, barcode
// and colour, but not the tinting times.
TEST(JobRecordTest, CopiesLeaveOutTheColorantFunctionTextsAndTintingTimes) {
    const int live = HFormula::LiveInstances();
    HFormula job;
    job.SetRemoteSource("lab");
    job.SetFrm("1,2", 500, "RED|", 7);
    job.SetTintingTimeElapsed(3.5);
    job.SetFrmBarcode("123");
    {
        HFormula copy(job);
        EXPECT_EQ(HFormula::LiveInstances(), live + 2);
        std::string text;
        copy.GetRemoteSource(text);
        EXPECT_EQ(text, "lab");
        EXPECT_TRUE(copy.GetTintingTimes().empty());
        EXPECT_EQ(copy.GetFrmBarcode(), "123");
        EXPECT_EQ(copy.GetClr(&text), 7);
        // The tinted formula of a copy is what the source's GetFrt gives: the formula.
        EXPECT_EQ(copy.GetFrt(&text, nullptr), 1);
        EXPECT_EQ(text, "1,2");
    }
    EXPECT_EQ(HFormula::LiveInstances(), live + 1);
    EXPECT_EQ(job.GetTintingTimes().size(), 1u);
    // SetLqnt(0) returns 0 and clears the source's tinting times.
    EXPECT_EQ(job.SetLqnt(0), 0);
    EXPECT_TRUE(job.GetTintingTimes().empty());
}

// The status codes run this way. Colour 9 gives 0 even with reference 0. Reference 1000 without
// colour or can size gives 4. Setting the can gives 3. A weight unit of -1 gives 2.
TEST(JobRecordTest, StatusFollowsQuantityUnitsAndColour) {
    HFormula job;
    job.SetFrm("1,2", 0, nullptr, 9);
    EXPECT_EQ(job.Status(), 0);  // no reference quantity, but a colour
    job.SetFrm("1,2", 1000, nullptr, 0);
    EXPECT_EQ(job.Status(), 4);  // no colour and no can size
    job.SetCan(nullptr, 2500, 0);
    EXPECT_EQ(job.Status(), 3);
    job.SetUnit(1, 1, 1, 1);
    job.SetUnit(1, -1, 1, 1);
    EXPECT_EQ(job.Status(), 2);  // weight units not set
}

// Formula "1,0,2,0" sets bit 128, and the one-number formula "1" sets 256. Passing 1 checks the
// tinted formula "5,1", which sets none of the three bits. Bit 4, set on a fresh job, is clear
// here.
TEST(JobRecordTest, StatusExReportsFormulaFaultsWithoutTables) {
    HFormula job;
    job.SetFrm("1,0,2,0", 1000, nullptr, 3);
    EXPECT_EQ(job.StatusEx(0) & (64 | 128 | 256), 128);
    job.SetFrm("1", 1000, nullptr, 3);
    EXPECT_EQ(job.StatusEx(0) & (64 | 128 | 256), 256);
    job.SetFrt("5,1");
    EXPECT_EQ(job.StatusEx(1) & (64 | 128 | 256), 0);
    EXPECT_EQ(job.StatusEx(0) & 4, 0);
}

TEST(JobRecordTest, ExternalAdditivesFollowTheColorantsOfAFormula) {
    HFormula job;
    Zo_FrmInfo info;
    info.AddInfo(1, "a", "x");
    info.AddInfo(2, "b", "y");
    info.AddInfo(3, "c", "z");
    // External additives are set from a colorant-function text; here through the copy of a list.
    HFormula::AcceptExtAdditive = 1;
    std::FILE* file = std::tmpfile();
    std::fputs("@FRA   #1 \"a\" \"x\" \n@FRA   #2 \"b\" \"y\" \n@FRA   #3 \"c\" \"z\" \n", file);
    std::rewind(file);
    job.TxtRead(file);
    std::fclose(file);
    HFormula::AcceptExtAdditive = 0;
    Zo_Frm frm;
    frm.set("3,1.25,1,2");
    // Only entries whose number is a colorant of the formula are kept, in the formula's order,
    // with three-decimal quantities. "3,1.25,1,2" keeps 3 ("1.250") and 1 ("2.000"), and drops 2.
    job.SetFrmExternalAdditive(frm);
    Zo_FrmInfo got;
    job.GetFrmExtAddInfo(got);
    ASSERT_EQ(got.GetNum(), 2);
    EXPECT_EQ(got.GetNum(0), 3);
    EXPECT_EQ(got.GetLabel(0), "c");
    EXPECT_EQ(got.GetValue(0), "1.250");
    EXPECT_EQ(got.GetNum(1), 1);
    EXPECT_EQ(got.GetValue(1), "2.000");
    std::string text;
    EXPECT_EQ(job.GetFrmExternalAdditive(&text, nullptr), 1);
    EXPECT_EQ(text, "3,1.250,1,2.000");
}

// Flag 1 and a null pointer both return 0. Flag 0 copies mode, unit and both fractions into units
// and returns 1.
TEST(JobRecordTest, UpdateUnitsCopiesTheUnitsInForce) {
    HFormula job;
    job.SetUnit(1, 2, 3, 4);
    Zo_Units units;
    EXPECT_EQ(job.UpdateUnits(&units, 1), 0);
    EXPECT_EQ(job.UpdateUnits(nullptr, 0), 0);
    ASSERT_EQ(job.UpdateUnits(&units, 0), 1);
    EXPECT_EQ(units.m_bWeightMode, 1);
    EXPECT_EQ(units.m_dUnit, 2);
    EXPECT_EQ(units.m_dFraction, 3);
    EXPECT_EQ(units.m_dFraction2, 4);
}

// SetDefaultPrgParams(false) gives Setting1 and Setting2 the value "NO" and a codes path naming
// FrmCodes.xml. Passing true turns Setting1 to "YES". The other side records start from fixed
// defaults.
TEST(JobRecordTest, SideRecordsStartFromTheirDefaults) {
    Zo_FrmInfoData data;
    data.m_Setting1 = "NO";
    data.SetDefaultPrgParams(false);
    EXPECT_EQ(data.m_Setting1, "NO");
    EXPECT_EQ(data.m_Setting2, "NO");
    EXPECT_NE(data.m_CodesPath.find("FrmCodes.xml"), std::string::npos);
    data.SetDefaultPrgParams(true);
    EXPECT_EQ(data.m_Setting1, "YES");
    Zo_WebmdiData web;
    EXPECT_EQ(web.m_StartPage, "c:\\htmldata\\index.htm");
    Zo_BarcodeOverrideData barcode;
    EXPECT_EQ(barcode.m_Value2, 123);
    Zo_DispenserData dispenser;
    EXPECT_EQ(dispenser.m_Id, 0);
}

}  // namespace
