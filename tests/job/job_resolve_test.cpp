// Jobs resolved against the tables: the sample data set, and small data sets of their own.
#include <gtest/gtest.h>

#include <cstdio>

#include "dictionary/dictionary_fixture.h"
#include "formula/zo_frm.h"
#include "job/hformula.h"
#include "job/job_access.h"
#include "store/wdbase.h"
#include "support/dataset_builder.h"
#include "tables/table_set.h"

namespace {

using testing_support::DatasetBuilder;

// Builds the path of a job fixture file under the source tree's tests/fixtures/job directory.
std::string Fixture(const char* name) { return std::string(ZO_SOURCE_DIR) + "/tests/fixtures/job/" + name; }

// Feeds a job text to HFormula::Read through an anonymous temporary file and returns Read's
// result, so each test can state its job inline instead of keeping a fixture file.
int ReadJob(HFormula& job, const std::string& text, uint32_t dataId) {
    std::FILE* file = std::tmpfile();
    std::fwrite(text.data(), 1, text.size(), file);
    // The write leaves the position at the end of the file, so Read would find nothing without
    // rewinding to the first byte.
    std::rewind(file);
    const int result = job.Read(file, static_cast<int32_t>(dataId));
    std::fclose(file);
    return result;
}

class ResolveSampleTest : public dictionary_test::SampleTest {
  protected:
    // The Y_FRM record `colourId` of product 1, sub-product `spdId`, as the tables hold it.
    struct Colour {
        std::string formula, key1;
        int32_t base = 0;
        double can_size = 0, x02 = 0, r700 = 0;
    };
    // Reads colour `colourId` straight from the tables so the resolution tests can compare against
    // it: it selects product 1, then sub-product `spdId`, then the Y_FRM row, takes the formula,
    // KEY1, BASE_ID, X_02 and the size of the can named by CAN_ID, and looks up R_700 in the
    // reflectance table. The tables are closed at the end so each call starts from nothing.
    Colour ColourRecord(int32_t spdId, int32_t colourId) {
        CZotable tables;
        tables.SetDataId(summary_.data_id);
        Colour c;
        Wdbase* products = tables.Handle(Y_PRODUCTS);
        Wdbase* subproducts = tables.Handle(Y_SUBPRODS);
        Wdbase* frm = tables.Handle(Y_FRM);
        // The && chain stops at the first open or select that fails, so the reads below only see a
        // fully selected record when the expectation holds.
        EXPECT_TRUE(tables.Open(products) && tables.Select(products, 1) && tables.Open(subproducts) &&
                    tables.Select(subproducts, spdId) && tables.Open(frm) && tables.Select(frm, colourId));
        Zo_Frm formula;
        formula.read(tables, Y_FRM);
        c.formula = formula.get();
        c.key1 = frm->Read("KEY1", 1, 1);
        c.base = frm->ReadLong("BASE_ID");
        c.x02 = frm->ReadDouble("X_02");
        c.can_size = tables.DblCanSize(frm->ReadLong("CAN_ID"));
        Wdbase* refl = tables.Handle(Y_FRM_REFL);
        tables.Open(refl);
        refl->SelectIdx(1);
        // The reflectance index is keyed on the id as FormatKey prints it; when Seek finds no row,
        // r700 stays 0.
        if (refl->Seek(FormatKey(colourId).c_str())) c.r700 = refl->ReadDouble("R_700");
        tables.CloseAll();
        return c;
    }
    static std::string FormatKey(int32_t id) {
        char key[16];
        // "%5d" right-aligns the id in five columns: 3 becomes four spaces and "3". The 16-byte
        // buffer holds any int32_t with its sign.
        std::snprintf(key, sizeof key, "%5d", id);
        return key;
    }
};

// The job names colour 3 with the text "stale", the formula "1,1" with quantity 5.0 and can 2;
// resolving against the tables must replace the colour text, formula, reference quantity, base and
// curve with the record's values.
TEST_F(ResolveSampleTest, AStandardColourTakesItsRecord) {
    HFormula job;
    ASSERT_EQ(
        ReadJob(job,
                "@SRC   0   \n@PRD   #1   #1   \n@CLR   #3   \"stale\" \n@FRM   \"1,1\" 5.0  \n@CAN   #2 \n",
                summary_.data_id),
        1);
    const Colour want = ColourRecord(1, 3);
    std::string text;
    EXPECT_EQ(job.GetClr(&text), 3);
    // The colour text up to its first bar is the key, and it comes from KEY1 rather than the
    // "stale" text in the job.
    EXPECT_EQ(text.substr(0, text.find('|')), want.key1);
    EXPECT_EQ(job.GetFrm(&text, nullptr), 1);
    EXPECT_EQ(text, want.formula);
    double ref = 0, nom = 0;
    job.GetFrm(nullptr, &ref);
    // The reference quantity is the size of the record's can, not the 5.0 written after the
    // formula.
    EXPECT_EQ(ref, want.can_size);
    EXPECT_EQ(job.GetBas(&text, nullptr, nullptr), want.base);
    EXPECT_FALSE(text.empty());
    EXPECT_EQ(job.GetCan(&text, &nom, nullptr), 2);
    EXPECT_EQ(text, "1 l");
    EXPECT_EQ(nom, 1000);
    double xyz[3], refl[16];
    job.GetX02(xyz, refl);
    EXPECT_EQ(xyz[0], want.x02);
    // The job holds reflectance as a fraction while the table holds R_700 in percent, so 45 in the
    // table would read back as 0.45.
    EXPECT_DOUBLE_EQ(refl[15], want.r700 / 100);
    EXPECT_EQ(job.GetFormulaSource(), HF_SOURCE_STANDARD);
    EXPECT_EQ(job.GetDataId(&text), summary_.data_id);
    EXPECT_EQ(text, "Sample tinting data");
    int shelf[3];
    job.GetShlPos(shelf);
    EXPECT_EQ(shelf[0], 4);  // can 2: H_MAX 4, H_MIN 1
    EXPECT_EQ(shelf[1], 1);
    EXPECT_EQ(shelf[2], -3);
    int plg;
    job.GetPlg(&plg);
    EXPECT_EQ(plg, 1);
    EXPECT_EQ(job.StatusEx(0), 0);  // base, can and colorants allowed by the masks
}

// The fixture names the product and sub-product by their descriptions; resolution must find ids 1
// and 2, and through them colour 1 of sub-product 2.
TEST_F(ResolveSampleTest, ProductAndSubProductByTextAndShelfFromTheCanFlags) {
    HFormula job;
    std::FILE* file = std::fopen(Fixture("standard_by_text.job").c_str(), "r");
    ASSERT_NE(file, nullptr);
    ASSERT_EQ(job.Read(file, static_cast<int32_t>(summary_.data_id)), 1);
    std::fclose(file);
    std::string text;
    EXPECT_EQ(job.GetPrd(&text), 1);
    EXPECT_EQ(job.GetSpd(&text), 2);
    EXPECT_EQ(text, "Interior silk");
    EXPECT_EQ(job.GetFrm(&text, nullptr), 1);
    EXPECT_EQ(text, ColourRecord(2, 1).formula);
    int shelf[3];
    job.GetShlPos(shelf);
    // Can 9 has FLAGS "1" (all -2) and ZERO_FLAG set (first and third -1).
    EXPECT_EQ(shelf[0], -1);
    EXPECT_EQ(shelf[1], -2);
    EXPECT_EQ(shelf[2], -1);
    EXPECT_NE(job.StatusEx(0) & 16, 0);  // can 9 is not among the sub-product's cans
}

// Colour 99999, base 77 and can 55 have no rows, so each id drops to 0 and the source falls back
// to manual even though the text asks for source 0.
TEST_F(ResolveSampleTest, MissingRecordsBecomeNone) {
    HFormula job;
    ReadJob(job,
            "@SRC   0   \n@PRD   #1   #1   \n@CLR   #99999 \n@BAS   #77 \n@CAN   #55 5.0 \n@FRM   \"1,2\" \n",
            summary_.data_id);
    EXPECT_EQ(job.GetClr(nullptr), 0);
    EXPECT_EQ(job.GetFormulaSource(), HF_SOURCE_MANUAL);
    EXPECT_EQ(job.GetBas(nullptr, nullptr, nullptr), 0);
    double nom = -1;
    EXPECT_EQ(job.GetCan(nullptr, &nom, nullptr), 0);
    double ref = 0;
    job.GetFrm(nullptr, &ref);
    EXPECT_EQ(ref, 1);  // no can size and no reference quantity: both become 1
    EXPECT_EQ(nom, 1);

    // A product text that matches no description leaves both the product id and the sub-product id
    // at 0.
    HFormula unknown;
    ReadJob(unknown, "@PRD   \"No such paint\" \"x\" \n", summary_.data_id);
    EXPECT_EQ(unknown.GetPrd(nullptr), 0);
    EXPECT_EQ(unknown.GetSpd(nullptr), 0);
}

// Each setter takes one id, loads just that aspect from the tables, and returns 1 only when the
// row was found.
TEST_F(ResolveSampleTest, TableSettersLoadOneAspect) {
    CZotable tables;
    tables.SetDataId(summary_.data_id);
    HFormula job;
    EXPECT_EQ(job.SetPrd(&tables, 2, 0), 0);  // only one of the two ids
    // With both ids given, the sub-product description and the product's weight units are loaded
    // along with the ids.
    ASSERT_EQ(job.SetPrd(&tables, 2, 1), 1);
    std::string text;
    EXPECT_EQ(job.GetSpd(&text), 1);
    EXPECT_EQ(text, "Facade smooth");
    double unit, fraction;
    EXPECT_EQ(job.GetWgUnits(&unit, &fraction, nullptr), 1);
    EXPECT_EQ(unit, 1);
    ASSERT_EQ(job.SetBas(&tables, 5), 1);
    EXPECT_EQ(job.GetBas(&text, nullptr, nullptr), 5);
    EXPECT_EQ(text, "Facade pastel base");
    EXPECT_EQ(job.SetCan(&tables, 8), 1);
    int weight;
    job.GetCan(&text, nullptr, &weight);
    EXPECT_EQ(weight, 1);
    // An id with no can row returns 0.
    EXPECT_EQ(job.SetCan(&tables, 4242), 0);
    // The flag is set before SetClr so the test can show that loading a colour leaves it as it
    // was.
    job.SetBaseLinkedFlag(true);
    EXPECT_EQ(job.SetClr(&tables, 1), 1);
    EXPECT_EQ(job.GetFrm(nullptr, nullptr), 1);
    EXPECT_EQ(job.GeBaseLinkedFlag(), 1);  // a colour of its own does not unlink the base formula
    // Without tables there is nothing to take the data id from, so the call returns 0; with tables
    // it takes their data id.
    EXPECT_EQ(job.SetDataId(nullptr, nullptr), 0);
    EXPECT_EQ(job.SetDataId(&tables, nullptr), 1);
    EXPECT_EQ(job.GetDataId(nullptr), summary_.data_id);
}

// Frieze reads the rows the open tables currently stand on (product 1, sub-product 1, colour 4)
// into the job; Defrieze must later open and select those same rows in a fresh table set.
TEST_F(ResolveSampleTest, FriezeCapturesWhatTheTablesStandOnAndDefriezeGoesBack) {
    CZotable tables;
    tables.SetDataId(summary_.data_id);
    Wdbase* products = tables.Handle(Y_PRODUCTS);
    Wdbase* subproducts = tables.Handle(Y_SUBPRODS);
    Wdbase* frm = tables.Handle(Y_FRM);
    ASSERT_TRUE(tables.Open(products) && tables.Select(products, 1) && tables.Open(subproducts) &&
                tables.Select(subproducts, 1) && tables.Open(frm) && tables.Select(frm, 4));
    HFormula job;
    EXPECT_EQ(job.Frieze(&tables, nullptr), 1);
    EXPECT_EQ(job.GetClr(nullptr), 4);
    EXPECT_EQ(job.GetFormulaSource(), HF_SOURCE_STANDARD);
    std::string text;
    job.GetFrm(&text, nullptr);
    EXPECT_EQ(text, ColourRecord(1, 4).formula);
    // The tables are closed before Defrieze, so the rows it selects can only come from what the
    // job captured.
    tables.CloseAll();

    CZotable again;
    EXPECT_EQ(job.Defrieze(&again), 1);
    EXPECT_EQ(again.Handle(Y_FRM)->ReadLong("ID"), 4);
    EXPECT_EQ(again.Handle(Y_SUBPRODS)->ReadLong("ID"), 1);
    again.CloseAll();
    EXPECT_EQ(job.Defrieze(nullptr), 0);
}

// Colorant codes in the SetFrg text are turned into colorant ids from the sample data's colorant
// table, while the can given here supplies the nominal quantity and weight flag that GetFrg
// reports.
TEST_F(ResolveSampleTest, ACodeBasedFormulaGetsTheColorantIds) {
    HFormula job;
    job.SetDataId(summary_.data_id, nullptr);
    const std::string can = "1 l";
    job.SetCan(&can, 1000, 0);
    job.SetFrg("(WH:1.5:2.5::0)(BK:0.5:0.75::1)(ZZ:1:1::1)(RO:4:8)");
    std::string text;
    double nom = 0;
    int weight = -1;
    EXPECT_EQ(job.GetFrg(&text, &nom, &weight), 1);
    // The last field picks the quantity: flag 0 takes the first number (WH gives 1,1.5), while
    // flag 1 or no flag takes the second (BK gives 2,0.75 and RO gives 4,8). ZZ matches no
    // colorant, so it drops out.
    EXPECT_EQ(text, "1,1.5,2,0.75,4,8");  // an unknown code is skipped; a missing flag counts as 1
    EXPECT_EQ(nom, 1000);
    EXPECT_EQ(weight, 0);
    // A null text clears the code-based formula, so GetFrg then returns 0 and an empty text.
    job.SetFrg(nullptr);
    EXPECT_EQ(job.GetFrg(&text, nullptr, nullptr), 0);
    EXPECT_EQ(text, "");
}

class ResolveOwnDataTest : public testing::Test {
  protected:
    // Held as a member so the workstation exists for the whole test, around the data sets the test
    // builds and registers.
    testing_support::ScopedWorkstation ws_;
};

// The data set has one product whose sub-products are 1 and 5. The fixture gives a lone id, and
// that id must select sub-product 5, while colorant codes resolve to BK 7 and WH 12.
TEST_F(ResolveOwnDataTest, ASingleProductDataSetTakesALoneIdAsTheSubProduct) {
    DatasetBuilder data("C:\\GDATA\\01\\");
    data.Table(Y_PRODUCTS)
        .Row({{"ID", 1}, {"PATH", "P1"}, {"DESCR", "Only paint"}, {"UNIT", 1.0}, {"FRACTION", 1.0}});
    data.ProductTable(Y_SUBPRODS, "P1")
        .Row({{"ID", 1}, {"PATH", "S1"}})
        .Row({{"ID", 5}, {"PATH", "S5"}, {"DESCR", "Fifth"}});
    data.Table(Y_CNTS).Row({{"ID", 7}, {"CODE", "BK"}}).Row({{"ID", 12}, {"CODE", "WH"}});
    data.Table(Y_CANS)
        .AddField({"FLAGS", 'C', 5, 0})
        .AddField({"ZERO_FLAG", 'L', 1, 0})
        .Row({{"ID", 1}, {"DESCR", "1 l"}, {"NOM_Q", 1000.0}, {"FLAGS", "1"}, {"ZERO_FLAG", false}});
    ASSERT_TRUE(data.Write());
    // The id registered here is the data id passed to Read below.
    ASSERT_TRUE(data.Register(1));

    HFormula job;
    std::FILE* file = std::fopen(Fixture("single_product_cnt.job").c_str(), "r");
    ASSERT_NE(file, nullptr);
    ASSERT_EQ(job.Read(file, 1), 1);
    std::fclose(file);
    std::string text;
    EXPECT_EQ(job.GetPrd(&text), 1);
    EXPECT_EQ(job.GetSpd(&text), 5);
    EXPECT_EQ(text, "Fifth");
    EXPECT_EQ(job.GetFrm(&text, nullptr), 1);
    // WH resolves to 12 and BK to 7, so the code-based formula comes out as id,quantity pairs in
    // the order the fixture lists them.
    EXPECT_EQ(text, "12,1.5,7,0.25");
    int shelf[3];
    job.GetShlPos(shelf);
    // FLAGS "1" sets every shelf position to -2; with ZERO_FLAG false, the first and third are not
    // changed to -1 as they are for can 9 in the sample data.
    EXPECT_EQ(shelf[0], -2);
    EXPECT_EQ(shelf[1], -2);
    EXPECT_EQ(shelf[2], -2);
}

// Source 1 sends the colour lookup to the local Y_ARCHIVE table instead of Y_FRM. The archive row
// gives the keys, comment, formula, base, can and X_10 values.
TEST_F(ResolveOwnDataTest, ACustomColourComesFromTheArchive) {
    DatasetBuilder data("C:\\GDATA\\01\\");
    data.Table(Y_PRODUCTS).Row({{"ID", 1}, {"PATH", "P1"}, {"DESCR", "Paint"}});
    data.ProductTable(Y_SUBPRODS, "P1").Row({{"ID", 1}, {"PATH", "S1"}, {"DESCR", "Line"}});
    data.Table(Y_CANS).Row({{"ID", 3}, {"DESCR", "4 l"}, {"NOM_Q", 4000.0}});
    data.Table(Y_BASES).Row({{"ID", 2}, {"DESCR", "Deep"}, {"FILL_Q", 900.0}});
    data.LocalTable(Y_ARCHIVE)
        .AddField({"COMMENT", 'C', 24, 0})
        .AddField({"BASE_ID", 'C', 5, 0})
        .AddField({"CAN_ID", 'C', 5, 0})
        .AddField({"FORMULA", 'C', 254, 0})
        .AddField({"X_10", 'N', 10, 4})
        .Row({{"ID", 4},
              {"KEY1", "MY GREEN"},
              {"KEY2", "k2"},
              {"COMMENT", "for Mr X"},
              {"BASE_ID", 2},
              {"CAN_ID", 3},
              {"FORMULA", "1,2.5"},
              {"X_10", 12.5}});
    ASSERT_TRUE(data.Write());
    ASSERT_TRUE(data.Register(1));

    HFormula job;
    ASSERT_EQ(ReadJob(job, "@SRC   1   \n@PRD   #1   #1   \n@CLR   #4 \n", 1), 1);
    EXPECT_EQ(job.GetFormulaSource(), HF_SOURCE_CUSTOM);
    std::string text, key1, key2, key3, comment;
    EXPECT_EQ(job.GetClr(&text), 4);
    // The colour text joins KEY1, KEY2, an empty KEY3 and COMMENT, each followed by a bar.
    EXPECT_EQ(text, "MY GREEN|k2||for Mr X|");
    job.ClrTok(&key1, &key2, &key3, &comment);
    EXPECT_EQ(key1 + "/" + key2 + "/" + key3 + "/" + comment, "MY GREEN/k2//for Mr X");
    EXPECT_EQ(job.GetFrm(&text, nullptr), 1);
    EXPECT_EQ(text, "1,2.5");
    EXPECT_EQ(job.GetBas(&text, nullptr, nullptr), 2);
    double ref;
    job.GetFrm(nullptr, &ref);
    // The reference quantity is 4000, the NOM_Q of can 3 named by the archive row's CAN_ID.
    EXPECT_EQ(ref, 4000);
    double xyz[3];
    job.GetX10(xyz, nullptr);
    EXPECT_EQ(xyz[0], 12.5);
}

// ClrTok fills the keys from the left and always gives the last piece to the comment: "A|B" yields
// key1 A and comment B, "A|B|C" yields keys A and B and comment C, and a single piece is key1
// only. Every case returns 1, the empty text included.
TEST(ColourTextTest, KeysSplitAtBars) {
    struct Case {
        const char* text;
        const char* keys;
    } cases[] = {
        {"A|B|C|D|", "A/B/C/D"}, {"A|B", "A///B"}, {"A", "A///"}, {"A|B|C", "A/B//C"}, {"", "///"},
    };
    for (const Case& c : cases) {
        HFormula job;
        // Only the colour text is set: there is no formula, the reference quantity is 1 and the
        // colour id is 0.
        job.SetFrm(nullptr, 1, c.text, 0);
        std::string k1, k2, k3, comment;
        EXPECT_EQ(job.ClrTok(&k1, &k2, &k3, &comment), 1);
        EXPECT_EQ(k1 + "/" + k2 + "/" + k3 + "/" + comment, c.keys) << c.text;
    }
}

}  // namespace
