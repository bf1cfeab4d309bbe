// Every write of the inventory with a failure at each of its file-system calls in turn: a failed
// call (ENOSPC) or a crash (that call and every later one fail, as when the program is killed
// there). What the call reported done is there whole; otherwise the next open finds the inventory
// as it was or as the call would have left it, never a formula with part of its batches, a batch
// without its formula, or a record marked deleted.
#include <gtest/gtest.h>

#include <functional>
#include <optional>

#include "inventory/inventory_fixture.h"
#include "support/faulty_file_system.h"

namespace {

using inventory_test::Batch;
using inventory_test::Contents;
using inventory_test::Formula;
using inventory_test::InventoryTest;
using inventory_test::kInv;
using inventory_test::Stored;
using testing_support::FaultyFileSystem;

struct WriteCase {
    const char* name;
    // The work on an inventory holding formula 1 (batch a) and formula 2 (batches b1, b2),
    // standing on formula 2; true when the call reported success.
    std::function<bool(CZo_StorageManager&, CZo_FormulaInv&)> run;
    // The contents once done.
    const char* after;
};

const char kBefore[] = "1: a;2: b1 b2;";

class StorageFaultsTest : public InventoryTest, public ::testing::WithParamInterface<WriteCase> {
  protected:
    void SetUp() override {
        InventoryTest::SetUp();
        CZo_StorageManager inventory(kInv);
        CZo_FormulaInv a = Formula("A|||", {Batch("a", 1.0)});
        CZo_FormulaInv b = Formula("B|||", {Batch("b1", 1.0), Batch("b2", 2.0)});
        ASSERT_EQ(inventory.InsertFormula(a, false), 1);
        ASSERT_EQ(inventory.InsertFormula(b, false), 2);
        ASSERT_EQ(Contents(), kBefore);
        std::filesystem::copy(ws_.Host(kInv), ws_.root() + "/before");
    }

    // The inventory of kBefore again.
    void Reset() {
        std::filesystem::remove_all(ws_.Host(kInv));
        std::filesystem::copy(ws_.root() + "/before", ws_.Host("C:\\SHOP\\") + "/INV");
    }

    // Runs the case with `arm` applied to the file system once the inventory is open; the
    // inventory is closed while the faults still apply, as a dying program's files are.
    bool Run(const std::function<void(FaultyFileSystem&)>& arm, int* calls) {
        std::optional<CZo_StorageManager> inventory(std::in_place, kInv);
        EXPECT_TRUE(inventory->End());
        CZo_FormulaInv current;
        EXPECT_TRUE(inventory->GetCurrentFormula(current, true));
        FaultyFileSystem files;
        arm(files);
        const bool done = GetParam().run(*inventory, current);
        if (calls != nullptr) *calls = files.Calls();
        inventory.reset();
        return done;
    }

    // No record marked deleted and every batch belongs to a stored formula (`contents` as read
    // by a new manager).
    static void ExpectNothingHalfDone(const std::string& contents) {
        size_t batches = 0;
        for (char c : contents) batches += c == ' ';
        for (const char* table : {"INVENT", "FRMINV"}) {
            for (const auto& record : Stored(table))
                EXPECT_EQ(record[0], " ") << table << " has a deleted record";
        }
        EXPECT_EQ(Stored("INVENT").size(), batches) << "a batch without its formula";
    }
};

TEST_P(StorageFaultsTest, AFailureAtAnyCallLeavesTheOldStateOrTheNewWhole) {
    int calls = 0;
    ASSERT_TRUE(Run([](FaultyFileSystem&) {}, &calls));
    ASSERT_EQ(Contents(), GetParam().after);
    ASSERT_GT(calls, 0);
    for (const auto fault : {FaultyFileSystem::Fault::kFail, FaultyFileSystem::Fault::kCrash}) {
        for (int call = 1; call <= calls; ++call) {
            Reset();
            const bool done = Run([&](FaultyFileSystem& files) { files.Arm(call, fault, ENOSPC); }, nullptr);
            SCOPED_TRACE(std::string(fault == FaultyFileSystem::Fault::kCrash ? "crash" : "failure") +
                         " at call " + std::to_string(call) + " of " + std::to_string(calls));
            const std::string now = Contents();
            if (done) {
                EXPECT_EQ(now, GetParam().after) << "reported done, so it is there whole";
            } else {
                EXPECT_TRUE(now == kBefore || now == GetParam().after) << now;
            }
            ExpectNothingHalfDone(now);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Writes, StorageFaultsTest,
    ::testing::Values(
        WriteCase{
            "Insert",
            [](CZo_StorageManager& inventory, CZo_FormulaInv&) {
                CZo_FormulaInv c = Formula("C|||", {Batch("c1", 1.0), Batch("c2", 2.0), Batch("c3", 3.0)});
                return inventory.InsertFormula(c, false) == 3;
            },
            "1: a;2: b1 b2;3: c1 c2 c3;"},
        WriteCase{"EraseBatch",
                  [](CZo_StorageManager& inventory, CZo_FormulaInv& current) {
                      return inventory.UpdateFormulaBatch(current, 1, true, false);
                  },
                  "1: a;2: b2;"},
        WriteCase{"AppendBatch",
                  [](CZo_StorageManager& inventory, CZo_FormulaInv& current) {
                      current.InsertBatch(Batch("b3", 3.0));
                      return inventory.UpdateFormulaBatch(current, 3, false, true);
                  },
                  "1: a;2: b1 b2 b3;"},
        WriteCase{"EraseFormula",
                  [](CZo_StorageManager& inventory, CZo_FormulaInv&) {
                      return inventory.DeleteCurrentFormula() && inventory.EraseDeletedFormulas();
                  },
                  "1: a;"}),
    [](const ::testing::TestParamInfo<WriteCase>& info) { return std::string(info.param.name); });

}  // namespace
