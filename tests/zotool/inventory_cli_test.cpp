// `zotool inventory list [DIR]`: the stored formulas with their batches, as an aligned table or
// JSON lines, read without changing anything; a directory without an inventory is left as it was.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>

#include "inventory/inventory_fixture.h"
#include "zotool_run.h"

namespace {

using inventory_test::Batch;
using inventory_test::Formula;
using inventory_test::kInv;
using testing::HasSubstr;
using zotool_test::Outcome;
using zotool_test::Zotool;

class InventoryCliTest : public inventory_test::InventoryTest {
  protected:
    // Stores two formulas, and the ASSERTs check that InsertFormula returns 1 and 2 in insertion
    // order; those are the ids the table rows and JSON lines below expect.
    void Store() {
        CZo_StorageManager inventory(kInv);
        CZo_Batch batch = Batch("Leftover", 2.5, "Shelf 1");
        batch.SetLocationY("Row 2");
        batch.SetQuality("good");
        CZo_FormulaInv f = Formula("RED|K2|K3|note", {batch});
        ASSERT_EQ(inventory.InsertFormula(f, false), 1);
        // Its three empty fields print as "BLUE" alone, and its empty batch list shows as "-" in
        // the table and as "batches":[] in JSON.
        CZo_FormulaInv empty = Formula("BLUE|||", {});
        ASSERT_EQ(inventory.InsertFormula(empty, false), 2);
    }
};

TEST_F(InventoryCliTest, ListsEachFormulaWithItsBatches) {
    Store();
    // The modification time of INVENT.DBF is taken before listing and compared afterwards, to show
    // that listing writes nothing to it.
    const auto before = std::filesystem::last_write_time(ws_.Host(std::string(kInv) + "INVENT.DBF"));
    const Outcome run = Zotool("inventory list 'C:\\SHOP\\INV'");
    ASSERT_EQ(run.status, 0) << run.out;
    EXPECT_THAT(run.out, HasSubstr("FRM  COLOUR"));
    // The colour fields are joined by spaces, the two location parts by "/", and the quantity 2.5
    // is printed with two decimals as "2.50 ml".
    EXPECT_THAT(run.out,
                HasSubstr("1    RED K2 K3 note  2     3    1      Leftover  2.50 ml   Shelf 1/Row 2  good"));
    EXPECT_THAT(run.out, HasSubstr("2    BLUE            2     3    -"));
    EXPECT_EQ(std::filesystem::last_write_time(ws_.Host(std::string(kInv) + "INVENT.DBF")), before);

    const Outcome json = Zotool("inventory list --json 'C:\\SHOP\\INV'");
    ASSERT_EQ(json.status, 0) << json.out;
    EXPECT_THAT(json.out, HasSubstr("{\"id\":1,\"colour\":\"RED K2 K3 note\",\"base\":2,\"can\":\"3\""));
    EXPECT_THAT(json.out,
                HasSubstr("\"batches\":[{\"id\":1,\"index\":1,\"name\":\"Leftover\",\"quantity\":2.50,"
                          "\"weight\":false,\"location\":\"Shelf 1/Row 2\",\"quality\":\"good\""));
    EXPECT_THAT(json.out, HasSubstr("\"formula\":\"1,2.5,3,1.25\",\"batches\":[]}"));
}

TEST_F(InventoryCliTest, ADirectoryWithoutAnInventoryIsLeftAsItWas) {
    // No directory is given, so the current directory is used, and it holds no inventory.
    const Outcome run = Zotool("inventory list");
    EXPECT_EQ(run.status, 0) << run.out;
    EXPECT_THAT(run.out, HasSubstr("No inventory: no FRMINV.DBF in"));
    const Outcome json = Zotool("inventory list --json");
    EXPECT_EQ(json.status, 0);
    EXPECT_EQ(json.out, "[]\n") << "no formulas, and nothing else on the output";
    // FRMINV.DBF is still absent after both runs, so listing never created an inventory.
    EXPECT_FALSE(std::filesystem::exists(LocalFile("FRMINV.DBF")));
    EXPECT_NE(Zotool("inventory").status, 0) << "a subcommand is needed";
}

}  // namespace
