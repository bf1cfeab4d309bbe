/*
 * Exercises Zo_LotRefillingDb, which keeps refilling records in REFILL.DBF, with four NTX indexes,
 * in the directory LOCALDIR names. The fixture points LOCALDIR at a fresh TempDir for each test,
 * so every test starts with no table. GetDb(true) creates the table, while GetDb(false) returns
 * null if there is none. Add writes one record per call for one chosen tank, and
 * GetLastRefillingCode reads back the lot code of the latest refilling for a data set, colorant
 * and dispenser. Zo_RefillInfo, the record passed in, is tested last for Clear and copying.
 */
#include "registry/lot_refilling_db.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <stdexcept>
#include <string>

#include "registry/refill_info.h"
#include "support/scoped_env.h"
#include "support/temp_dir.h"

namespace {

using testing_support::ScopedEnv;
using testing_support::TempDir;

class LotRefillingTest : public ::testing::Test {
  protected:
    TempDir dir_;
    // Built after dir_ because members are initialised in declaration order, so dir_.path() is
    // ready; the trailing slash marks it as a directory.
    ScopedEnv local_{"LOCALDIR", dir_.path() + "/"};

    // Builds a complete record with fixed descriptions, quantity 2.5 and the single tank 7,
    // varying only the fields the lookup tests compare.
    static Zo_RefillInfo Refilling(int32_t dispenser, uint32_t data, int32_t colorant, const char* lot,
                                   const char* date, const char* time) {
        Zo_RefillInfo info;
        info.m_lDispenserId = dispenser;
        info.m_sDispenserDescr = "Dispenser " + std::to_string(dispenser);
        info.m_ulDataId = data;
        info.m_sDataDescr = "Data set";
        info.m_lColorantId = colorant;
        info.m_sColorantDescr = "Colorant";
        info.m_dQuantity = 2.5;
        info.m_sLotCode = lot;
        info.m_Tanks = {7};
        info.m_sDate = date;
        info.m_sTime = time;
        return info;
    }
};

TEST_F(LotRefillingTest, TableIsMadeOnlyWhenAskedWithItsFieldsAndIndexes) {
    Zo_LotRefillingDb refills;
    // Asking without creation in an empty directory returns null and leaves no REFILL.DBF behind.
    EXPECT_EQ(refills.GetDb(false), nullptr);
    EXPECT_NE(access(dir_.File("REFILL.DBF").c_str(), F_OK), 0);

    Wdbase* db = refills.GetDb(true);
    ASSERT_NE(db, nullptr);
    // Later calls hand back the same handle rather than opening the table again.
    EXPECT_EQ(refills.GetDb(false), db);
    // Expected layout in field order: C fields hold characters, N fields are numeric with their
    // decimals, and D is an 8-character date.
    const struct {
        const char* name;
        char type;
        int length;
        int decimals;
    } fields[] = {
        {"DISP_ID", 'C', 5, 0},   {"DSPDESCR", 'C', 24, 0},  {"TANK", 'N', 3, 0},
        {"DATAID", 'C', 10, 0},   {"DATADESCR", 'C', 32, 0}, {"CNT_ID", 'C', 5, 0},
        {"CNTDESCR", 'C', 24, 0}, {"REFILL_Q", 'N', 11, 2},  {"LOTCODE", 'C', 24, 0},
        {"DATE", 'D', 8, 0},      {"TIME", 'C', 8, 0},
    };
    ASSERT_EQ(db->FieldCount(), 11);
    for (int i = 0; i < 11; ++i) {
        WDBASE_FIELD info{};
        // Field numbers start at 1, hence i + 1.
        ASSERT_TRUE(db->FieldInfo(i + 1, &info));
        EXPECT_STREQ(info.name, fields[i].name);
        EXPECT_EQ(info.type, fields[i].type) << fields[i].name;
        EXPECT_EQ(info.length, fields[i].length) << fields[i].name;
        EXPECT_EQ(info.decimals, fields[i].decimals) << fields[i].name;
    }
    // Index expressions in index order; the tank index turns TANK into three characters with STR
    // so it can join the character DISP_ID.
    const char* keys[] = {"DISP_ID", "DATAID", "DISP_ID+STR(TANK,3)", "DISP_ID+DATAID+CNT_ID"};
    ASSERT_EQ(db->GetIdxCount(), 4);
    for (int k = 0; k < 4; ++k) EXPECT_EQ(db->GetIdxExpr(k + 1), keys[k]);
    for (const char* index : {"REFDISP.NTX", "REFDATA.NTX", "REFTANK.NTX", "REFTANK2.NTX"})
        EXPECT_EQ(access(dir_.File(index).c_str(), F_OK), 0) << index;
}

TEST_F(LotRefillingTest, AddWritesTheChosenTankAsARecordMarkedDeleted) {
    // 4000000000 is beyond the int32 range, so this checks that the unsigned data id is written in
    // full into the 10-character DATAID.
    Zo_RefillInfo info = Refilling(3, 4000000000u, 12, "LOT-A", "20261213", "08:15:00");
    // The second argument of Add picks m_Tanks[1], so tank 9 is written and tank 4 is not.
    info.m_Tanks = {4, 9};
    Zo_LotRefillingDb refills;
    ASSERT_EQ(refills.Add(&info, 1), 1);

    Wdbase* db = refills.GetDb(false);
    ASSERT_NE(db, nullptr);
    ASSERT_EQ(db->RecCount(), 1);
    db->Goto(1);
    // The record reads as deleted right after Add, yet the lookup test later still finds records
    // written this way.
    EXPECT_TRUE(db->Deleted());
    // Read with 0, 0 returns the full stored width, so id 3 in the 5-character DISP_ID is four
    // spaces then 3. With 1, 1 the description fields come back without trailing padding.
    EXPECT_EQ(db->Read("DISP_ID", 0, 0), "    3");
    EXPECT_EQ(db->Read("DSPDESCR", 1, 1), "Dispenser 3");
    EXPECT_EQ(db->Read("TANK", 0, 0), "  9");
    EXPECT_EQ(db->Read("DATAID", 0, 0), "4000000000");
    EXPECT_EQ(db->Read("DATADESCR", 1, 1), "Data set");
    EXPECT_EQ(db->Read("CNT_ID", 0, 0), "   12");
    EXPECT_EQ(db->Read("CNTDESCR", 1, 1), "Colorant");
    EXPECT_DOUBLE_EQ(db->ReadDouble("REFILL_Q"), 2.5);
    EXPECT_EQ(db->Read("LOTCODE", 1, 1), "LOT-A");
    EXPECT_EQ(db->Read("DATE", 0, 0), "20261213");
    EXPECT_EQ(db->Read("TIME", 0, 0), "08:15:00");
}

TEST_F(LotRefillingTest, AddRefusesWhatItCannotRecordAndLeavesTheTableAsItWas) {
    Zo_LotRefillingDb refills;
    // A null record is refused with 0.
    EXPECT_EQ(refills.Add(nullptr, 0), 0);
    Zo_RefillInfo info = Refilling(3, 1, 12, "LOT-A", "20261213", "08:15:00");
    info.m_Tanks = {4, 9};
    // Indexes -1 and 2 fall outside the two tanks and 100 is far beyond them; each throws
    // std::out_of_range. GetDb(false) is dereferenced here, so the table exists by then but holds
    // no record.
    for (int tank : {-1, 2, 100}) {
        EXPECT_THROW(refills.Add(&info, tank), std::out_of_range) << tank;
        EXPECT_EQ(refills.GetDb(false)->RecCount(), 0) << tank;
    }
    info.m_Tanks.clear();
    // With no tanks at all, even index 0 is out of range.
    EXPECT_THROW(refills.Add(&info, 0), std::out_of_range);
    EXPECT_EQ(refills.GetDb(false)->RecCount(), 0);
}

TEST_F(LotRefillingTest, LastRefillingIsTheLatestByDateAndTimeOfThatColorantDispenserAndDataSet) {
    Zo_LotRefillingDb writer;
    // Four refillings share one key at different times, including 23:59:59 on the day before. Each
    // other dispenser, data set and colorant gets one newer refilling, and two records carry a
    // zero colorant or dispenser id.
    const Zo_RefillInfo refillings[] = {
        Refilling(3, 1, 12, "MORNING", "20261213", "08:15:00"),
        Refilling(3, 1, 12, "AFTERNOON", "20261213", "15:40:00"),
        Refilling(3, 1, 12, "DAY-BEFORE", "20261212", "23:59:59"),
        Refilling(3, 1, 12, "NOON", "20261213", "12:00:00"),
        Refilling(4, 1, 12, "OTHER-DISPENSER", "20261214", "09:00:00"),
        Refilling(3, 2, 12, "OTHER-DATA", "20261214", "09:00:00"),
        Refilling(3, 1, 13, "OTHER-COLORANT", "20261214", "09:00:00"),
        Refilling(3, 1, 0, "NO-COLORANT", "20261214", "09:00:00"),
        Refilling(0, 1, 12, "NO-DISPENSER", "20261214", "09:00:00"),
    };
    // The record is taken by value because the array is const and Add takes a non-const pointer;
    // index 0 picks the single tank 7.
    for (Zo_RefillInfo info : refillings) ASSERT_EQ(writer.Add(&info, 0), 1);

    Zo_LotRefillingDb reader;  // another handle sees what was recorded
    // The latest date wins before the time, so AFTERNOON on 20261213 beats NOON and MORNING, and
    // 23:59:59 the day before loses. Keys with no record give an empty string, and so do zero
    // colorant or dispenser ids, even though records with those zeros exist.
    const struct {
        uint32_t data;
        int32_t colorant;
        int32_t dispenser;
        const char* lot;
    } cases[] = {
        {1, 12, 3, "AFTERNOON"},
        {1, 12, 4, "OTHER-DISPENSER"},
        {2, 12, 3, "OTHER-DATA"},
        {1, 13, 3, "OTHER-COLORANT"},
        {1, 14, 3, ""},
        {9, 12, 3, ""},
        {1, 0, 3, ""},
        {1, 12, 0, ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(reader.GetLastRefillingCode(c.data, c.colorant, c.dispenser), c.lot)
            << c.data << " " << c.colorant << " " << c.dispenser;
        // After each lookup the table is back on index 0, with no index selected.
        EXPECT_EQ(reader.GetDb(false)->SelectedIdx(), 0);
    }
}

TEST_F(LotRefillingTest, LookupWithoutATableFindsNothingAndMakesNone) {
    Zo_LotRefillingDb refills;
    // Without a table the lookup returns empty and does not create REFILL.DBF.
    EXPECT_EQ(refills.GetLastRefillingCode(1, 12, 3), "");
    EXPECT_NE(access(dir_.File("REFILL.DBF").c_str(), F_OK), 0);
}

TEST(RefillInfo, ClearEmptiesEveryFieldAndCopiesAreDeep) {
    Zo_RefillInfo info;
    info.m_sLotCode = "L";
    info.m_sText1 = "a";
    info.m_sText2 = "b";
    info.m_dQuantity = 1.5;
    info.m_lDispenserId = 2;
    info.m_sDispenserDescr = "d";
    info.m_ulDataId = 3;
    info.m_sDataDescr = "s";
    info.m_lColorantId = 4;
    info.m_sColorantDescr = "c";
    info.m_Tanks = {5, 6};
    info.m_sDate = "20261213";
    info.m_sTime = "10:00:00";
    // The copy is taken before Clear, so the later checks show it keeps its own strings and tank
    // vector.
    const Zo_RefillInfo copy = info;
    info.Clear();
    const Zo_RefillInfo blank;
    // A cleared record and a default-built one must both read as blank, so Clear and the
    // constructor agree.
    for (const Zo_RefillInfo* cleared : {static_cast<const Zo_RefillInfo*>(&info), &blank}) {
        // Joining all the strings checks them in one assertion, since the sum is empty only if
        // each one is.
        EXPECT_EQ(cleared->m_sLotCode + cleared->m_sText1 + cleared->m_sText2 + cleared->m_sDispenserDescr +
                      cleared->m_sDataDescr + cleared->m_sColorantDescr + cleared->m_sDate + cleared->m_sTime,
                  "");
        EXPECT_EQ(cleared->m_dQuantity, 0);
        EXPECT_EQ(cleared->m_lDispenserId, 0);
        EXPECT_EQ(cleared->m_ulDataId, 0u);
        EXPECT_EQ(cleared->m_lColorantId, 0);
        EXPECT_TRUE(cleared->m_Tanks.empty());
    }
    EXPECT_EQ(copy.m_sLotCode + copy.m_sText1 + copy.m_sText2, "Lab");
    EXPECT_EQ(copy.m_Tanks, (std::vector<int32_t>{5, 6}));
    EXPECT_EQ(copy.m_sTime, "10:00:00");
    EXPECT_EQ(copy.m_ulDataId, 3u);
}

}  // namespace
