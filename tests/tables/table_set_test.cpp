/*
 * Tests the table catalogue and the CZotable table set that opens each table from one data set on
 * disk. The catalogue gives each table its file name, its index keys and a mask of the levels it
 * may live at, and LevelToN turns such a mask into one level number. The table set picks its data
 * directory from a registered data id, resolves level paths from the current product and
 * sub-product records, and opens a table from the most specific level that holds it. Further tests
 * cover temporary borrowing, freezing and thawing, and copying of a set.
 */
#include "tables/table_set.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "registry/datactl.h"
#include "support/scoped_env.h"
#include "tables/ZO_TblCmask.h"
#include "tables/catalogue.h"
#include "tables_fixture.h"

namespace tables_test {
namespace {

// Each listed catalogue entry has its file name, its index count, its last index key and its level
// mask. Formulas' mask 14 combines the bits 2, 4 and 8.
TEST(CatalogueTest, EntriesNameTheirFilesKeysAndLevels) {
    struct Case {
        int spec;
        const char* name;
        int indexes;
        const char* last_key;
        int level_mask;
    };
    const Case cases[] = {
        {Y_PRODUCTS, "products", 1, "ID", 2},
        {Y_SUBPRODS, "subprods", 1, "ID", 4},
        {Y_FRM, "frm", 5, "NCS", 14},
        {Y_CUS, "cus", 4, "KEY3", 24},
        {Y_CYLINDER, "cylinder", 0, nullptr, 8},
        {Y_ARCHIVE, "archive", 6, "DATA1", 16},
        {Y_COLORKEY, "colorkey", 5, "KEY1+KEY2+KEY3", 2},
        {Y_TANKS, "tanks", 6, "DISP_ID+STR(TANK, 5)+CNT_ID", 16},
        {Y_DSP_CAL, "dsp_cal", 0, nullptr, 16},
    };
    for (const Case& c : cases) {
        const YTABLE* entry = ZoGetFileInfo(c.spec);
        ASSERT_NE(entry, nullptr);
        EXPECT_STREQ(entry->name, c.name);
        EXPECT_EQ(entry->idx_count, c.indexes) << c.name;
        EXPECT_EQ(entry->level_mask, c.level_mask) << c.name;
        if (c.indexes > 0) {
            EXPECT_STREQ(entry->idx_keys[c.indexes - 1], c.last_key);
        }
        // Index slots beyond the entry's count must be null up to kWdbaseMaxIndexes.
        for (int k = c.indexes; k < kWdbaseMaxIndexes; ++k) EXPECT_EQ(entry->idx_names[k], nullptr);
    }
    // Specs outside 0..Y_N_MAX-1 give no entry.
    EXPECT_EQ(ZoGetFileInfo(Y_N_MAX), nullptr);
    EXPECT_EQ(ZoGetFileInfo(-1), nullptr);
}

TEST(LevelToNTest, NamesTheHighestLevel) {
    // LevelToN gives the position of the highest known bit: 14 has 8 as its top bit, so it gives
    // 3, and 24 has 16, so it gives 4. 0 gives -1, and 32, past the known bits, gives 0.
    const std::pair<int, int> cases[] = {{0, -1}, {1, 0},  {2, 1},  {4, 2}, {8, 3},
                                         {16, 4}, {14, 3}, {24, 4}, {32, 0}};
    for (const auto& [level, n] : cases) EXPECT_EQ(CZotable::LevelToN(level), n) << level;
}

class TableSetTest : public TablesTest {
  protected:
    // Product 1 and its sub-product 1 have directories, while product 2 and sub-product 2 have
    // empty PATHs. Formulas exist at the data level (marked DATA) and under P1\S1 (marked SUBP),
    // and the ruler exists only under P1\S1.
    void SetUp() override {
        data_.Table(Y_PRODUCTS).Row({{"ID", 1}, {"PATH", "P1"}}).Row({{"ID", 2}, {"PATH", ""}});
        data_.ProductTable(Y_SUBPRODS, "P1").Row({{"ID", 1}, {"PATH", "S1"}}).Row({{"ID", 2}, {"PATH", ""}});
        data_.Table(Y_FRM).Row({{"ID", 1}, {"KEY1", "DATA"}});
        data_.SubProductTable(Y_FRM, "P1", "S1").Row({{"ID", 1}, {"KEY1", "SUBP"}});
        data_.SubProductTable(Y_RULER, "P1", "S1");
        data_.Table(Y_PARAM).Row({{"KEY", "HTMLPATH"}, {"VALUE", "D:\\WEB"}});
        auto& colorants = data_.Table(Y_CNTS);
        for (int id = 1; id <= 5; ++id) colorants.Row({{"ID", id}, {"CODE", "C" + std::to_string(id)}});
        Build();
    }

    // KEY1 of the current formula record tells which level's file was opened.
    std::string FormulaMark() { return tables_.Handle(Y_FRM)->Read("KEY1", 1, 1); }
};

TEST_F(TableSetTest, DataIdChoosesTheDataDirectory) {
    EXPECT_EQ(tables_.GetDataId(), 1u);
    EXPECT_EQ(tables_.GetDataDir(), kDataDir);
    // Id 0 selects the default root but still returns 0; an unregistered id gives 0 and an empty
    // directory.
    EXPECT_EQ(tables_.SetDataId(0), 0);
    EXPECT_EQ(tables_.GetDataDir(), "c:\\gdata\\");
    EXPECT_EQ(tables_.SetDataId(9), 0);
    EXPECT_EQ(tables_.GetDataDir(), "");
    tables_.SetYtoArbor();
    // SetYtoArbor switches to the all-ones id and its fixed directory.
    EXPECT_EQ(tables_.GetDataId(), 0xFFFFFFFFu);
    EXPECT_EQ(tables_.GetDataDir(), "C:\\Arbor\\");
}

TEST_F(TableSetTest, DataSetsOnTheCurrentDriveAndOnSharesOpen) {
    // The same data set, registered as the original platform may have named it.
    testing_support::ScopedEnv current("ZO_CURRENT_DRIVE", std::nullopt);
    // With ZO_CURRENT_DRIVE unset, a path without a drive letter and a server-share path must both
    // resolve to the workstation's data set, whose five colorants then open.
    testing_support::ScopedEnv share("ZO_UNC_SERVER_SHARE", ws_.root() + "/c");
    const std::pair<uint32_t, const char*> registrations[] = {{6, "\\gdata\\01\\"},
                                                              {7, "\\\\server\\share\\GDATA\\01"}};
    for (const auto& [id, dir] : registrations) {
        ASSERT_EQ(Zo_UpdateDatactl(id, 0, dir, ""), 2) << dir;
        EXPECT_EQ(tables_.SetDataId(id), 1) << dir;
        EXPECT_EQ(tables_.Open(tables_.Handle(Y_CNTS)), 1) << dir;
        EXPECT_EQ(tables_.Handle(Y_CNTS)->RecCount(), 5) << dir;
        tables_.Handle(Y_CNTS)->Close();
    }
}

TEST_F(TableSetTest, HandlesBelongToTheirSet) {
    EXPECT_EQ(tables_.Handle(Y_N_MAX), nullptr);
    EXPECT_EQ(tables_.DbToI(tables_.Handle(Y_CNTS)), Y_CNTS);
    CZotable other;
    Wdbase foreign;
    // DbToI only knows the handles of its own set: a handle from another set or a free-standing
    // Wdbase gives -1, and Open refuses such a handle.
    EXPECT_EQ(tables_.DbToI(other.Handle(Y_CNTS)), -1);
    EXPECT_EQ(tables_.DbToI(&foreign), -1);
    EXPECT_EQ(tables_.Open(other.Handle(Y_CNTS)), 0);
    EXPECT_EQ(tables_.GetLevelMask(tables_.Handle(Y_FRM)), 14);
    EXPECT_EQ(tables_.GetLevelMask(nullptr), 0);
}

TEST_F(TableSetTest, LevelPathsFollowTheCurrentRecords) {
    std::string path = "x";
    // The product level needs an open products table; when it fails, the output path is cleared
    // rather than left as "x".
    EXPECT_EQ(tables_.LevelToPath(ZO_LEVEL_PRODUCT, path), 0);  // products closed
    EXPECT_EQ(path, "");
    // The local and data levels resolve without any current record.
    EXPECT_EQ(tables_.LevelToPath(ZO_LEVEL_LOCAL, path), 1);
    EXPECT_EQ(path, "C:\\LOCAL\\");
    EXPECT_EQ(tables_.LevelToPath(ZO_LEVEL_DATA, path), 1);
    EXPECT_EQ(path, kDataDir);

    StandOn(1, 1);
    EXPECT_EQ(tables_.LevelToPath(ZO_LEVEL_PRODUCT, path), 1);
    EXPECT_EQ(path, "C:\\GDATA\\01\\P1\\");
    EXPECT_EQ(tables_.LevelToPath(ZO_LEVEL_SUBPRODUCT, path), 1);
    EXPECT_EQ(path, "C:\\GDATA\\01\\P1\\S1\\");
    // 6 combines two level bits rather than naming one level, so it is refused.
    EXPECT_EQ(tables_.LevelToPath(6, path), 0);
    EXPECT_EQ(path, "");

    StandOn(1, 2);  // empty sub-product PATH
    // An empty sub-product PATH gives no sub-product directory.
    EXPECT_EQ(tables_.LevelToPath(ZO_LEVEL_SUBPRODUCT, path), 0);
    EXPECT_EQ(path, "");
}

TEST_F(TableSetTest, FormulasOpenFromTheMostSpecificLevel) {
    struct Case {
        int32_t product;
        int32_t subproduct;
        int level;
        const char* mark;
    };
    const Case cases[] = {
        {1, 1, ZO_LEVEL_SUBPRODUCT, "SUBP"}, {1, 2, ZO_LEVEL_DATA, "DATA"}, {2, 0, ZO_LEVEL_DATA, "DATA"}};
    Wdbase* formulas = tables_.Handle(Y_FRM);
    for (const Case& c : cases) {
        StandOn(c.product, c.subproduct);
        ASSERT_EQ(tables_.Open(formulas), 1);
        EXPECT_EQ(tables_.GetCurLevel(formulas), c.level);
        EXPECT_EQ(FormulaMark(), c.mark);
        int frm_level = 0;
        EXPECT_EQ(tables_.GetFrmLevel(frm_level), 1);
        EXPECT_EQ(frm_level, c.level);
        // Opening a table that is already open returns 0.
        EXPECT_EQ(tables_.Open(formulas), 0);  // already open
        // Closing these levels closes the formulas and resets their current level to 0.
        tables_.CloseAll(ZO_LEVEL_PRODUCT | ZO_LEVEL_SUBPRODUCT | ZO_LEVEL_DATA);
        EXPECT_EQ(tables_.GetCurLevel(formulas), 0);
    }
}

TEST_F(TableSetTest, FormulasBringTheirRulerFromTheSubProduct) {
    StandOn(1, 1);
    Wdbase* ruler = tables_.Handle(Y_RULER);
    OpenTable(Y_FRM);
    // Opening the sub-product's formulas also opened the ruler from the same level.
    EXPECT_TRUE(ruler->IsOpen());
    EXPECT_EQ(tables_.GetCurLevel(ruler), ZO_LEVEL_SUBPRODUCT);
    tables_.CloseAll(ZO_LEVEL_SUBPRODUCT);
    EXPECT_FALSE(ruler->IsOpen());
    // Closing the sub-product level closes the ruler but leaves the product-level products table
    // open.
    EXPECT_TRUE(tables_.Handle(Y_PRODUCTS)->IsOpen());
}

TEST_F(TableSetTest, ATableFoundNowhereStaysClosedWithoutPath) {
    Wdbase* bases = tables_.Handle(Y_BASES);
    EXPECT_EQ(tables_.Open(bases), 0);
    // A failed open also clears the handle's path.
    EXPECT_EQ(bases->GetPath(), "");
    EXPECT_FALSE(bases->IsOpen());
}

TEST_F(TableSetTest, AVanishedDataSetOpensNothing) {
    // Deleting the data directory after Build makes every open, borrow, mask fill and colour-key
    // creation fail with 0.
    std::filesystem::remove_all(ws_.Host(kDataDir));
    EXPECT_EQ(tables_.Open(tables_.Handle(Y_PRODUCTS)), 0);
    EXPECT_EQ(tables_.Open(tables_.Handle(Y_FRM)), 0);
    uint32_t state = 0;
    EXPECT_EQ(tables_.TmpOpen(tables_.Handle(Y_CNTS), state), 0);
    CZomask mask;
    EXPECT_EQ(mask.Fill("BA", tables_), 0);
    EXPECT_EQ(tables_.CreateColorKeyDb(), 0);
}

TEST_F(TableSetTest, ReflectancesMustLieBesideTheirFormulas) {
    testing_support::DatasetBuilder more(kDataDir);
    more.Table(Y_FRM_REFL).Row({{"FRM_ID", 1}});
    ASSERT_TRUE(more.Write());
    Wdbase* reflectances = tables_.Handle(Y_FRM_REFL);

    // The reflectances exist only at the data level, so they open only when the formulas resolve
    // to that level too.
    StandOn(1, 2);  // formulas at the data level, like the reflectances
    EXPECT_EQ(tables_.Open(reflectances), 1);
    tables_.CloseAll();

    TraceCapture trace;
    StandOn(1, 1);  // formulas of the sub-product
    EXPECT_EQ(tables_.Open(reflectances), 0);
    // The refused open clears the path and writes the mismatch to the trace.
    EXPECT_EQ(reflectances->GetPath(), "");
    EXPECT_TRUE(trace.Contains("Reflectance database \"FRM_REFL.DBF\" NOT valid for the current FRM.DBF\n"));
}

TEST_F(TableSetTest, ProductDirectoriesMustStayInsideTheDataSet) {
    testing_support::DatasetBuilder evil(kDataDir);
    // Both PATHs climb out of the data directory, so LevelToPath refuses them, clears the path and
    // traces the refusal.
    evil.Table(Y_PRODUCTS).Row({{"ID", 1}, {"PATH", ".."}}).Row({{"ID", 2}, {"PATH", "..\\..\\X"}});
    evil.Table(Y_FRM);
    ASSERT_TRUE(evil.Write());
    TraceCapture trace;
    for (int32_t product : {1, 2}) {
        StandOn(product, 0);
        std::string path = "x";
        EXPECT_EQ(tables_.LevelToPath(ZO_LEVEL_PRODUCT, path), 0) << product;
        EXPECT_EQ(path, "");
    }
    EXPECT_TRUE(trace.Contains("refused"));
}

TEST_F(TableSetTest, BorrowingAClosedTableLeavesItClosed) {
    Wdbase* colorants = tables_.Handle(Y_CNTS);
    uint32_t state = 0;
    // The state value records that the table was closed, so TmpClose closes it again.
    ASSERT_EQ(tables_.TmpOpen(colorants, state), 1);
    EXPECT_TRUE(colorants->IsOpen());
    EXPECT_EQ(tables_.TmpClose(colorants, state), 1);
    EXPECT_FALSE(colorants->IsOpen());
    // A null handle cannot be borrowed.
    EXPECT_EQ(tables_.TmpOpen(nullptr, state), 0);
}

TEST_F(TableSetTest, BorrowingAnOpenTableRestoresIndexAndRecord) {
    Wdbase* colorants = OpenTable(Y_CNTS);
    colorants->SelectIdx(1);
    ASSERT_EQ(tables_.Select(colorants, 4), 1);
    const int32_t recno = colorants->RecNo();
    uint32_t state = 0;
    ASSERT_EQ(tables_.TmpOpen(colorants, state), 1);
    // Borrowing an open table moves it to index 0 and record 1, saving the caller's index and
    // record in the state value.
    EXPECT_EQ(colorants->SelectedIdx(), 0);
    EXPECT_EQ(colorants->RecNo(), 1);
    colorants->Goto(2);
    uint32_t inner = 0;  // borrows nest
    // Borrows nest: each state value restores only the position saved when it was taken, so the
    // inner TmpClose returns to record 2 and the outer one to the record of id 4 on index 1.
    ASSERT_EQ(tables_.TmpOpen(colorants, inner), 1);
    colorants->Bottom();
    tables_.TmpClose(colorants, inner);
    EXPECT_EQ(colorants->RecNo(), 2);
    tables_.TmpClose(colorants, state);
    EXPECT_EQ(colorants->SelectedIdx(), 1);
    EXPECT_EQ(colorants->RecNo(), recno);

    colorants->Bottom();
    colorants->Next();  // end of file
    ASSERT_TRUE(colorants->Eof());
    // An end-of-file position survives a borrow too.
    tables_.TmpOpen(colorants, state);
    tables_.TmpClose(colorants, state);
    EXPECT_TRUE(colorants->Eof());
}

TEST_F(TableSetTest, HtmlDirectoryComesFromTheSettings) {
    std::string dir;
    EXPECT_EQ(tables_.GetHtmlDir(dir), 1);
    // The HTMLPATH setting gets a trailing backslash, and PARAM is closed again afterwards.
    EXPECT_EQ(dir, "D:\\WEB\\");
    EXPECT_FALSE(tables_.Handle(Y_PARAM)->IsOpen());

    tables_.SetDataId(0);  // the default root holds no settings
    EXPECT_EQ(tables_.GetHtmlDir(dir), 0);
    // Without settings the default directory is still filled in, but the result is 0.
    EXPECT_EQ(dir, "C:\\HTMLDATA\\");
}

TEST_F(TableSetTest, FreezeAndThawKeepEveryPosition) {
    StandOn(1, 1);
    Wdbase* colorants = OpenTable(Y_CNTS);
    colorants->SelectIdx(1);
    ASSERT_EQ(tables_.Select(colorants, 3), 1);
    Wdbase* formulas = OpenTable(Y_FRM);
    formulas->Bottom();
    formulas->Next();
    ASSERT_TRUE(formulas->Eof());

    TraceCapture trace;
    // Frieze closes every table in the set, and Defrieze reopens only those that were open. It
    // restores each one's index, record, end-of-file state and level, so the closed bases stay
    // closed.
    ASSERT_TRUE(tables_.Frieze());
    for (int spec = 0; spec < Y_N_MAX; ++spec) EXPECT_FALSE(tables_.Handle(spec)->IsOpen()) << spec;
    ASSERT_TRUE(tables_.Defrieze());
    EXPECT_TRUE(trace.Contains("CZotable::Frieze : m_zoarray tracing"));

    EXPECT_EQ(colorants->SelectedIdx(), 1);
    EXPECT_EQ(colorants->ReadLong("ID"), 3);
    EXPECT_TRUE(formulas->Eof());
    EXPECT_EQ(tables_.GetCurLevel(formulas), ZO_LEVEL_SUBPRODUCT);
    EXPECT_EQ(tables_.Handle(Y_SUBPRODS)->ReadLong("ID"), 1);
    EXPECT_FALSE(tables_.Handle(Y_BASES)->IsOpen());
}

TEST_F(TableSetTest, ThawReportsARecordThatVanished) {
    Wdbase* colorants = OpenTable(Y_CNTS);
    colorants->SelectIdx(1);
    ASSERT_EQ(tables_.Select(colorants, 5), 1);
    ASSERT_TRUE(tables_.Frieze());
    // Replacing the table while it is frozen removes the record of id 5.
    testing_support::DatasetBuilder replaced(kDataDir);  // another program rewrites the table
    replaced.Table(Y_CNTS).Row({{"ID", 1}});
    ASSERT_TRUE(replaced.Write());
    // Defrieze reports failure but still reopens the colorants, now on the one remaining record.
    EXPECT_FALSE(tables_.Defrieze());
    EXPECT_TRUE(colorants->IsOpen());
    EXPECT_EQ(colorants->ReadLong("ID"), 1);
}

TEST_F(TableSetTest, CopiesBindTheSameFilesClosed) {
    StandOn(1, 1);
    OpenTable(Y_FRM);
    // A copy takes the data directory and the file paths of the original, but its tables start
    // closed. Its handles are its own, so the copy's DbToI does not know the original's handle.
    CZotable copy(tables_);
    EXPECT_EQ(copy.GetDataDir(), kDataDir);
    EXPECT_FALSE(copy.Handle(Y_FRM)->IsOpen());
    EXPECT_EQ(copy.Handle(Y_FRM)->GetPath(), tables_.Handle(Y_FRM)->GetPath());
    EXPECT_EQ(copy.DbToI(tables_.Handle(Y_FRM)), -1);
}

}  // namespace
}  // namespace tables_test
