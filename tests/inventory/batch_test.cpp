// A batch in memory: its defaults, the modified flag, validation and quantity conversion; and the
// batch list of a formula: unique indexes and names, access by position and by index.
#include "inventory/batch.h"

#include <gtest/gtest.h>

#include <functional>

#include "inventory/formula_inv.h"
#include "platform/clock.h"

namespace {

// The expected dates are not in std::tm's usual form. A LocalTime year of 124 must appear as 2024,
// and month 0 must appear as 1.
TEST(BatchTest, ANewBatchIsEmptyDatedNowAndUnmodified) {
    const std::tm now = platform::LocalTime(nullptr);
    CZo_Batch batch;
    EXPECT_EQ(batch.GetBatchAbsID(), 0);
    EXPECT_EQ(batch.GetBatchIndex(), 0);
    EXPECT_EQ(batch.GetBatchName(), "");
    EXPECT_EQ(batch.GetQuantity(), 0.0);
    EXPECT_FALSE(batch.GetWeightMode());
    EXPECT_FALSE(batch.IsModified());
    EXPECT_FALSE(batch.UseFormulaRefl());
    EXPECT_EQ(batch.GetToWeightConversionFactor(), 0.0);
    for (const std::tm& date : {batch.GetProdDate(), batch.GetExpDate(), batch.GetReflSettingDate()}) {
        EXPECT_EQ(date.tm_year, now.tm_year + 1900) << "full year";
        EXPECT_EQ(date.tm_mon, now.tm_mon + 1) << "month from 1";
    }
}

// Setting a value equal to the current one leaves the flag clear, and SetIsModify(false) clears it
// again after a real change.
TEST(BatchTest, ASetterMarksTheBatchModifiedOnlyWhenTheValueChanges) {
    CZo_Batch batch;
    batch.SetQuantity(0.0);
    batch.SetBatchName("");
    batch.SetProdDate(batch.GetProdDate());
    EXPECT_FALSE(batch.IsModified());
    batch.SetLocationZ("Box 1");
    EXPECT_TRUE(batch.IsModified());
    batch.SetIsModify(false);
    std::tm date = batch.GetExpDate();
    // The result always differs from the current day and stays within 1..28, which is valid in any
    // month. For example, 5 gives 6, 28 gives 1 and 31 gives 4.
    date.tm_mday = date.tm_mday % 28 + 1;
    batch.SetExpDate(date);
    EXPECT_TRUE(batch.IsModified());
    EXPECT_EQ(batch.GetExpDate().tm_mday, date.tm_mday);
}

TEST(BatchTest, ValidationTestsOnlyRequiredFields) {
    std::tm unset{};
    // Chained assignment sets all three fields to -1, which the cases below treat as an unset
    // date.
    unset.tm_year = unset.tm_mon = unset.tm_mday = -1;
    const struct {
        const char* what;
        std::function<void(CZo_Batch&)> change;
        bool valid;
    } cases[] = {
        {"nothing required", [](CZo_Batch&) {}, true},
        {"quantity 0", [](CZo_Batch& b) { b.RequireQuantity(true); }, false},
        {"quantity -1", [](CZo_Batch& b) { b.RequireQuantity(true), b.SetQuantity(-1.0); }, true},
        {"name empty", [](CZo_Batch& b) { b.RequireBatchName(true); }, false},
        {"name set", [](CZo_Batch& b) { b.RequireBatchName(true), b.SetBatchName("x"); }, true},
        {"location z empty", [](CZo_Batch& b) { b.RequireLocationZ(true); }, false},
        {"comment empty", [](CZo_Batch& b) { b.RequireComment(true); }, false},
        {"id 0", [](CZo_Batch& b) { b.RequireBatchAbsID(true); }, false},
        {"index 0", [](CZo_Batch& b) { b.RequireBatchIndex(true); }, false},
        {"index set", [](CZo_Batch& b) { b.RequireBatchIndex(true), b.SetBatchIndex(2); }, true},
        {"date unset", [&](CZo_Batch& b) { b.RequireExpDate(true), b.SetExpDate(unset); }, false},
        {"date unset, not required", [&](CZo_Batch& b) { b.SetExpDate(unset); }, true},
        {"date today", [](CZo_Batch& b) { b.RequireProdDate(true); }, true},
        {"weight mode is never tested", [](CZo_Batch& b) { b.RequireWeightMode(true); }, true},
    };
    // Each case starts from a new batch, so no Require flag carries over from an earlier case.
    for (const auto& c : cases) {
        CZo_Batch batch;
        c.change(batch);
        EXPECT_EQ(batch.ValidateBatch(), c.valid) << c.what;
    }
}

TEST(BatchTest, QuantitiesConvertWithTheFactor) {
    CZo_Batch batch;
    batch.SetQuantity(2.0);
    EXPECT_FALSE(batch.ConvertQuantity(true)) << "no factor";
    EXPECT_EQ(batch.GetQuantity(), 2.0);
    EXPECT_TRUE(batch.ConvertQuantity(false)) << "already a volume";
    batch.SetToWeightConversionFactor(1.3);
    ASSERT_TRUE(batch.ConvertQuantity(true));
    EXPECT_DOUBLE_EQ(batch.GetQuantity(), 2.6);
    EXPECT_TRUE(batch.GetWeightMode());
    ASSERT_TRUE(batch.ConvertQuantity(false));
    EXPECT_DOUBLE_EQ(batch.GetQuantity(), 2.0);
    EXPECT_FALSE(batch.GetWeightMode());
}

// Index 0 leaves the choice of index to InsertBatch.
CZo_Batch Named(const std::string& name, int index = 0) {
    CZo_Batch batch;
    batch.SetBatchName(name);
    batch.SetBatchIndex(index);
    return batch;
}

// Walks the batches by position, from 0 to count−1, and writes "index=name;" for each one.
std::string Names(const CZo_FormulaInv& f) {
    std::string text;
    for (int i = 0; i < f.GetNumberOfBatches(); ++i) {
        CZo_Batch b;
        f.GetBatch(b, static_cast<unsigned>(i));
        text += std::to_string(b.GetBatchIndex()) + "=" + b.GetBatchName() + ";";
    }
    return text;
}

// InsertBatch returns the position, starting at 0, while indexes start at 1. A repeated name gets
// the suffix " 1", then " 2". In the second list, a given index is kept even if another batch
// already has it (d keeps 3). The unset index of c becomes 2, which neither a nor b held.
TEST(FormulaInvTest, BatchesGetUniqueNamesAndIndexes) {
    CZo_FormulaInv f;
    EXPECT_EQ(f.InsertBatch(Named("Red")), 0);
    EXPECT_EQ(f.InsertBatch(Named("Red")), 1);
    EXPECT_EQ(f.InsertBatch(Named("Red")), 2);
    f.InsertBatch(Named("red"));
    EXPECT_EQ(Names(f), "1=Red;2=Red 1;3=Red 2;4=red;") << "names compare with case";

    CZo_FormulaInv gap;
    gap.InsertBatch(Named("a", 1));
    gap.InsertBatch(Named("b", 3));
    gap.InsertBatch(Named("c"));
    gap.InsertBatch(Named("d", 3));
    EXPECT_EQ(Names(gap), "1=a;3=b;2=c;3=d;") << "a given index is kept";
}

// GetBatch and SetBatch take a position starting at 0. GetBatchByIndex, SetBatchByIndex and
// DeleteBatch take an index starting at 1: DeleteBatch(1) removes a and leaves "2=b". Index 2 is
// position 1, so the quality written by index is read back by position.
TEST(FormulaInvTest, BatchesByPositionAndByIndex) {
    CZo_FormulaInv f;
    CZo_Batch b;
    EXPECT_FALSE(f.GetBatch(b, 0)) << "empty";
    EXPECT_FALSE(f.DeleteBatch(1));
    f.InsertBatch(Named("a"));
    f.InsertBatch(Named("b"));
    EXPECT_FALSE(f.GetBatch(b, 2));
    EXPECT_FALSE(f.SetBatch(b, 2));
    EXPECT_FALSE(f.GetBatchByIndex(b, 0));
    EXPECT_FALSE(f.GetBatchByIndex(b, 3));
    ASSERT_TRUE(f.GetBatchByIndex(b, 2));
    EXPECT_EQ(b.GetBatchName(), "b");
    b.SetQuality("fine");
    ASSERT_TRUE(f.SetBatchByIndex(b, 2));
    ASSERT_TRUE(f.GetBatch(b, 1));
    EXPECT_EQ(b.GetQuality(), "fine");
    EXPECT_TRUE(f.DeleteBatch(1));
    EXPECT_EQ(Names(f), "2=b;");
    EXPECT_TRUE(f.DeleteAllBatches());
    EXPECT_EQ(f.GetNumberOfBatches(), 0);
}

// Only the batch inserted while UseFormulaRefl is set takes the formula's reflectance. The one
// inserted before keeps its own text, so each insert kept the state the batch had at that moment.
// Point 0 holds 0.01 and appears as "1.000": values are scaled by 100 and given three decimals,
// and the expected text holds 16 of them.
TEST(FormulaInvTest, ABatchCanTakeTheFormulasReflectance) {
    CZo_FormulaInv f;
    const double xyz[3] = {1, 2, 3};
    double refl[HFormula::kReflectancePoints];
    for (int i = 0; i < HFormula::kReflectancePoints; ++i) refl[i] = 0.01 * (i + 1);
    f.Formula().SetX02(xyz, refl);
    CZo_Batch batch = Named("a");
    batch.SetFrmRefl("own");
    f.InsertBatch(batch);
    batch.SetUseFormulaRefl(true);
    f.InsertBatch(batch);
    CZo_Batch b;
    f.GetBatch(b, 0);
    EXPECT_EQ(b.GetFrmRefl(), "own");
    f.GetBatch(b, 1);
    EXPECT_EQ(
        b.GetFrmRefl(),
        "1.000;2.000;3.000;4.000;5.000;6.000;7.000;8.000;9.000;10.000;11.000;12.000;13.000;14.000;15.000;"
        "16.000;");
}

}  // namespace
