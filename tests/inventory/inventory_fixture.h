#pragma once
// A workstation with data set 1 (see the job store fixture) and an inventory directory, with
// formulas and batches to store and what the tests read back from the tables.
#include <filesystem>
#include <string>
#include <vector>

#include "inventory/formula_inv.h"
#include "inventory/storage_manager.h"
#include "output/job_store_fixture.h"

namespace inventory_test {

// The job store fixture's sample job, for the helpers below.
struct SampleJobs : output_test::JobStoreTest {
    using JobStoreTest::SampleJob;
};

constexpr const char* kInv = "C:\\SHOP\\INV\\";

inline CZo_Batch Batch(const std::string& name, double quantity, const std::string& location = "") {
    CZo_Batch batch;
    batch.SetBatchName(name);
    batch.SetQuantity(quantity);
    batch.SetLocationX(location);
    return batch;
}

// The sample job with colour keys `keys` ("RED|K2|K3|note") and the given batches.
inline CZo_FormulaInv Formula(const char* keys, const std::vector<CZo_Batch>& batches) {
    CZo_FormulaInv f;
    f.Formula() = SampleJobs::SampleJob();
    f.Formula().SetFrm("1,2.5,3,1.25", 4000.0, keys, 7);
    for (const CZo_Batch& b : batches) f.InsertBatch(b);
    return f;
}

// Every record of an inventory table as stored, "*" first for a deleted one.
inline output_test::StoredRecords Stored(const char* table) { return output_test::ReadRecords(kInv, table); }

// "formula id: batch name batch name;..." for every stored formula, read through a new manager.
inline std::string Contents() {
    CZo_StorageManager inventory(kInv);
    std::string text;
    for (bool more = inventory.Begin(); more; more = inventory.GoNext()) {
        CZo_FormulaInv f;
        if (!inventory.GetCurrentFormula(f, true)) return "unreadable";
        text += std::to_string(f.GetFrmInvID()) + ":";
        for (int i = 0; i < f.GetNumberOfBatches(); ++i) {
            CZo_Batch b;
            f.GetBatch(b, static_cast<unsigned>(i));
            text += " " + b.GetBatchName();
        }
        text += ";";
    }
    return text;
}

class InventoryTest : public output_test::JobStoreTest {
  protected:
    void SetUp() override {
        JobStoreTest::SetUp();
        std::filesystem::create_directories(ws_.Host("C:\\SHOP\\") + "/INV");
    }
};

}  // namespace inventory_test
