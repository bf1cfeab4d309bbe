/*
 * Builds masks and rulers in the S1 sub-product of both products that point at base, colorant and
 * can ids that exist (1, 2) or not (9), runs Zo_UpdateMasksAndRulers and reads the tables back.
 * Each mode gets freshly built tables, since a run rewrites them on disk. The second test covers
 * refused calls and runs after owner tables are deleted.
 */
#include <gtest/gtest.h>

#include "datasets/reference_updates.h"
#include "maintenance_fixture.h"
#include "platform/file_system.h"

namespace {

using dataset_test::kDataDir;
using dataset_test::Values;
using testing_support::DatasetBuilder;
using Strings = std::vector<std::string>;

// The two sub-product directories whose tables the builder writes and the checks read.
const std::string kMatt = std::string(kDataDir) + "P1\\S1\\";
const std::string kSmooth = std::string(kDataDir) + "P2\\S1\\";

// Masks and rulers of Matt and Smooth: entries for base, colorant and can 9 (gone) and 1 (there).
void BuildMasksAndRulers() {
    // AddProductsAndOwners gives bases, colorants and cans the ids 1 and 2 only, so every entry
    // with 9 points at nothing.
    DatasetBuilder data(kDataDir);
    dataset_test::AddProductsAndOwners(data);
    for (const char* sub : {"P1", "P2"}) {
        data.SubProductTable(Y_MASK, sub, "S1")
            .Row({{"TYPE", "BA"}, {"PNT_ID", 1}})
            .Row({{"TYPE", "BA"}, {"PNT_ID", 9}})
            .Row({{"TYPE", "CO"}, {"PNT_ID", 9}})
            .Row({{"TYPE", "CA"}, {"PNT_ID", 9}})
            .Row({{"TYPE", "CA"}, {"PNT_ID", 2}})
            .Row({{"TYPE", "ba"}, {"PNT_ID", 9}})  // types are compared exactly
            .Row({{"TYPE", "BAS"}, {"PNT_ID", 9}})
            .Row({{"TYPE", "XX"}, {"PNT_ID", 9}});
        data.SubProductTable(Y_RULER, sub, "S1")
            .Row({{"ID", 1}, {"RTYPE", "BA"}, {"PTR_ID", 9}})
            .Row({{"ID", 2}, {"RTYPE", "CO"}, {"PTR_ID", 1}})
            .Row({{"ID", 3}, {"RTYPE", "CO"}, {"PTR_ID", 9}})
            .Row({{"ID", 4}, {"RTYPE", "CA"}, {"PTR_ID", 9}});  // rulers name bases and colorants only
    }
    // A failing ASSERT here returns only from this helper, not from the calling test.
    ASSERT_TRUE(data.Write());
}

TEST(MasksAndRulersTest, EachModeCleansItsTablesInEverySubproduct) {
    const Strings allMasks = {"BA", "BA", "CO", "CA", "CA", "ba", "BAS", "XX"};
    // Drops BA 9, CO 9 and CA 9 and keeps BA 1 and CA 2. It also keeps "ba", "BAS" and "XX" with
    // 9, because only the exact types are checked.
    const Strings cleanMasks = {"BA", "CA", "ba", "BAS", "XX"};
    const Strings allRulers = {"1", "2", "3", "4"};
    // Rulers 1 (BA 9) and 3 (CO 9) go; 4 stays although can 9 is absent, because a CA ruler is not
    // checked.
    const Strings cleanRulers = {"2", "4"};
    struct Case {
        int mode;
        Strings masks;
        Strings rulers;
    } cases[] = {
        {0, cleanMasks, allRulers},
        {1, allMasks, cleanRulers},
        {2, cleanMasks, cleanRulers},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("mode " + std::to_string(c.mode));
        testing_support::ScopedWorkstation ws;
        BuildMasksAndRulers();
        CZotableEx tables;
        tables.SetDataDir(kDataDir);
        dataset_test::RecordingProgress progress;
        EXPECT_TRUE(Zo_UpdateMasksAndRulers(&tables, &progress, c.mode));
        for (const std::string& dir : {kMatt, kSmooth}) {
            EXPECT_EQ(Values(dir, Y_MASK, "TYPE"), c.masks) << dir;
            EXPECT_EQ(Values(dir, Y_RULER, "ID"), c.rulers) << dir;
        }
        // A successful run reports nothing between the opening and closing messages.
        EXPECT_EQ(progress.messages, dataset_test::OpeningAndClosing());
    }
}

TEST(MasksAndRulersTest, RefusedCalls) {
    testing_support::ScopedWorkstation ws;
    BuildMasksAndRulers();
    CZotableEx tables;
    tables.SetDataDir(kDataDir);
    // Null tables and modes 3 and -1 are refused; the eight masks show nothing was touched.
    EXPECT_FALSE(Zo_UpdateMasksAndRulers(nullptr, nullptr, 2));
    EXPECT_FALSE(Zo_UpdateMasksAndRulers(&tables, nullptr, 3));
    EXPECT_FALSE(Zo_UpdateMasksAndRulers(&tables, nullptr, -1));
    EXPECT_EQ(Values(kMatt, Y_MASK, "TYPE").size(), 8u);

    // A missing can table counts as empty: every can mask goes.
    ASSERT_TRUE(platform::DeleteFile(std::string(kDataDir) + "CANS.DBF"));
    EXPECT_TRUE(Zo_UpdateMasksAndRulers(&tables, nullptr, 0));
    // With CANS.DBF gone, CA 2 is removed as well as CA 9, while BA 9 and CO 9 go as before.
    EXPECT_EQ(Values(kMatt, Y_MASK, "TYPE"), (Strings{"BA", "ba", "BAS", "XX"}));

    // Without any of the three tables nothing is cleaned.
    for (const char* table : {"BASES.DBF", "CNTS.DBF"})
        ASSERT_TRUE(platform::DeleteFile(std::string(kDataDir) + table));
    // The refusal leaves all four rulers in place.
    EXPECT_FALSE(Zo_UpdateMasksAndRulers(&tables, nullptr, 2));
    EXPECT_EQ(Values(kMatt, Y_RULER, "ID").size(), 4u);
}

}  // namespace
