// Reading a history record back into a job.
#include <gtest/gtest.h>

#include "output/hformula_store.h"
#include "output/hformula_values.h"
#include "output/job_store_fixture.h"

namespace {

using output_test::JobStoreTest;

class HistoryReadTest : public JobStoreTest {
  protected:
    void SetUp() override {
        JobStoreTest::SetUp();
        // The last argument 1 creates the history table, so every test starts with an empty one.
        ASSERT_EQ(hformula_CheckUpdateHistory(0, nullptr, 0, 1), 1);
    }

    // The history table opened on record `recno`.
    static void OpenOn(Wdbase& db, int32_t recno) {
        // Binds `db` to the history table; then it is opened and moved to `recno`.
        ASSERT_EQ(hformula_HistorySetDbPathAndName2(&db), 1);
        ASSERT_TRUE(db.Open());
        ASSERT_TRUE(db.Goto(recno));
    }
};

TEST_F(HistoryReadTest, ARecordReadBackGivesTheJobThatWasWritten) {
    Zo_Formula written = SampleJob();
    ASSERT_EQ(hformula_SaveInHistory(false, &written, nullptr, nullptr, 0.0), 1);

    Wdbase db;
    // Record 1 is the only one, the job just saved.
    OpenOn(db, 1);
    Zo_Formula read;
    ASSERT_EQ(hformula_ReadFromHistory(&read, &db), 1);
    // The read closes the table itself, so a caller that reads on has to open it again.
    EXPECT_FALSE(db.IsOpen()) << "the table is closed afterwards";

    std::string text, wantedText;
    double refQty = 0, wantedRefQty = 0;
    EXPECT_EQ(read.GetFrm(&text, &refQty), 1);
    written.GetFrm(&wantedText, &wantedRefQty);
    EXPECT_EQ(text, wantedText);
    EXPECT_EQ(refQty, wantedRefQty);
    // GetClr returns the colour id and fills `text` with the colour's description.
    EXPECT_EQ(read.GetClr(&text), 7);
    EXPECT_EQ(text, "RED|K2|K3|note");
    EXPECT_EQ(read.GetDataId(nullptr), 1u);
    EXPECT_EQ(read.GetPrd(nullptr), 1);
    EXPECT_EQ(read.GetSpd(nullptr), 1);
    double fillQ = 0, fillW = 0, nomQ = 0;
    int canWeight = -1;
    // GetBas returns the base id, here 2 with the sample's fill values 900 and 1200.
    EXPECT_EQ(read.GetBas(&text, &fillQ, &fillW), 2);
    EXPECT_EQ(text, "Deep");
    EXPECT_EQ(fillQ, 900.0);
    EXPECT_EQ(fillW, 1200.0);
    // GetCan returns the can id, 3, with its nominal 4000 and 0 for a volume can.
    EXPECT_EQ(read.GetCan(&text, &nomQ, &canWeight), 3);
    EXPECT_EQ(text, "4 l");
    EXPECT_EQ(nomQ, 4000.0);
    EXPECT_EQ(canWeight, 0);
    double unit = 0, fraction = 0, fraction2 = 0;
    EXPECT_EQ(read.GetVlUnits(&unit, &fraction, &fraction2), 1);
    EXPECT_EQ(unit, 1.0);
    EXPECT_EQ(fraction, 1.0);
    double xyz[3], refl[HFormula::kReflectancePoints], wantedRefl[HFormula::kReflectancePoints];
    read.GetX02(xyz, refl);
    written.GetX02(nullptr, wantedRefl);
    // The record stores reflectance but no tristimulus values, so the first one reads back as -1;
    // reflectance is compared with the written job point by point.
    EXPECT_EQ(xyz[0], -1.0) << "the record keeps no tristimulus values";
    for (int i = 0; i < HFormula::kReflectancePoints; ++i) EXPECT_DOUBLE_EQ(refl[i], wantedRefl[i]) << i;
}

TEST_F(HistoryReadTest, AManualBaseInACustomCanComesBackWithItsSize) {
    Zo_Formula written = SampleJob();
    Zo_BaseAndCan bc;
    written.GetBaseAndCan(bc);
    // Base id 0 with a formula of its own in weight shares, and can id 0 with a description and
    // size of its own: nothing the data set's tables hold.
    bc.BasId = 0;
    bc.BaseFrm = "1,0.5";
    bc.BaseWeightMode = 1;
    bc.Spec_W = 1250.0;
    bc.CanId = 0;
    bc.CanDescr = "my tin";
    bc.Nom_Q = 2500.0;
    // The reference quantity is set to the custom can's 2500 so the formula fits the new can.
    written.SetFrm(nullptr, 2500.0, nullptr, 7);
    ASSERT_EQ(written.SetBaseAndCan(bc), 1);
    ASSERT_EQ(hformula_SaveInHistory(false, &written, nullptr, nullptr, 0.0), 1);

    Wdbase db;
    OpenOn(db, 1);
    Zo_Formula read;
    ASSERT_EQ(hformula_ReadFromHistory(&read, &db), 1);
    Zo_BaseAndCan got;
    read.GetBaseAndCan(got);
    EXPECT_EQ(got.BasId, 0);
    EXPECT_EQ(got.BaseFrm, "1,0.5");
    EXPECT_EQ(got.BaseWeightMode, 1);
    EXPECT_EQ(got.Spec_W, 1250.0);
    // Fill_Q stays the sample base's 900, the base's fill carried over with the manual base.
    EXPECT_EQ(got.Fill_Q, 900.0);
    EXPECT_EQ(got.CanId, 0);
    EXPECT_EQ(got.CanDescr, "my tin");
    EXPECT_EQ(got.Nom_Q, 2500.0);
}

// A data set counting as another id (the sample's data id 3014567800 is absolute id 1234567890):
// the record names it by its absolute id, and the job read back is of the registered data set, with
// its base, can and description.
TEST_F(HistoryReadTest, ARecordOfADataSetWithAnAbsoluteIdComesBackToThatDataSet) {
    // Registers a data set under id 3014567800 that counts as absolute id 1234567890.
    WriteDataSet("C:\\GDATA\\02\\", 3014567800u, 1234567890u);
    Zo_Formula written = SampleJob();
    written.SetDataId(3014567800u, nullptr);
    ASSERT_EQ(hformula_SaveInHistory(false, &written, nullptr, nullptr, 0.0), 1);

    Wdbase db;
    OpenOn(db, 1);
    // The record stores the absolute id, ten characters wide, not the id the job was given.
    EXPECT_EQ(db.Read("DATAID", 0, 0), "1234567890");
    EXPECT_EQ(db.Read("DATADESCR", 1, 1), "Sample set");
    EXPECT_EQ(db.ReadDouble("DATAVER"), 2.5);
    Zo_Formula read;
    ASSERT_EQ(hformula_ReadFromHistory(&read, &db), 1);
    // Reading back maps the absolute id to the registered data set's own id.
    EXPECT_EQ(read.GetDataId(nullptr), 3014567800u);
    std::string text;
    double fillQ = 0, fillW = 0, nomQ = 0;
    int canWeight = -1;
    EXPECT_EQ(read.GetBas(&text, &fillQ, &fillW), 2);
    EXPECT_EQ(text, "Deep");
    EXPECT_EQ(read.GetCan(&text, &nomQ, &canWeight), 3);
    EXPECT_EQ(text, "4 l");

    // A description lost from the record is completed from the same data set.
    OpenOn(db, 1);
    ASSERT_TRUE(db.WriteString("DATADESCR", ""));
    ASSERT_TRUE(db.Close());
    // A check with all arguments 0 fills the blank description back in from the data set the
    // record names.
    ASSERT_EQ(hformula_CheckUpdateHistory(0, nullptr, 0, 0), 1);
    OpenOn(db, 1);
    EXPECT_EQ(db.Read("DATADESCR", 1, 1), "Sample set");
}

TEST_F(HistoryReadTest, ARecordWithoutAQuantityOrATableNotOpenCannotBeRead) {
    Zo_Formula written = SampleJob();
    ASSERT_EQ(hformula_SaveInHistory(false, &written, nullptr, nullptr, 0.0), 1);
    {
        Wdbase db;
        OpenOn(db, 1);
        // A zero reference quantity is what makes this record unreadable.
        ASSERT_TRUE(db.WriteDouble("NOM_Q0", 0.0));
        ASSERT_TRUE(db.Close());
    }
    Wdbase db;
    OpenOn(db, 1);
    Zo_Formula read;
    // The read reports 0 on this record and still closes the table.
    EXPECT_EQ(hformula_ReadFromHistory(&read, &db), 0);
    EXPECT_EQ(hformula_ReadFromHistory(&read, &db), 0) << "closed by the first read";
    // A null job gives 0 as well.
    EXPECT_EQ(hformula_ReadFromHistory(nullptr, &db), 0);
}

TEST(ReflectanceTextTest, MissingValuesReadAsMinusOne) {
    const struct {
        const char* text;
        double first, second, last;
    } cases[] = {
        {"", -1, -1, -1},
        {"50.000;", 0.5, -1, -1},
        {"50.000;25.5", 0.5, 0.255, -1},
        {";12.000;", -1, 0.12, -1},
        {"1;2;3;4;5;6;7;8;9;10;11;12;13;14;15;1600;", 0.01, 0.02, 16},
    };
    for (const auto& c : cases) {
        double refl[HFormula::kReflectancePoints];
        ReadReflectance(c.text, refl);
        EXPECT_DOUBLE_EQ(refl[0], c.first) << c.text;
        EXPECT_DOUBLE_EQ(refl[1], c.second) << c.text;
        EXPECT_DOUBLE_EQ(refl[15], c.last) << c.text;
    }
    double refl[HFormula::kReflectancePoints];
    for (int i = 0; i < HFormula::kReflectancePoints; ++i) refl[i] = i / 16.0;
    double back[HFormula::kReflectancePoints];
    // The text keeps three decimals of percent, a step of 0.00001 as a fraction; 1/16 becomes
    // 6.250 and comes back exactly, hence the 1e-5 bound.
    ReadReflectance(ReflectanceText(refl), back);
    for (int i = 0; i < HFormula::kReflectancePoints; ++i) EXPECT_NEAR(back[i], refl[i], 1e-5);
}

}  // namespace
