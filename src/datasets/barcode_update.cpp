// Cleaning the barcode table: a code stays only while its base, its can and its formula exist.
#include "datasets/product_tree.h"
#include "datasets/progress_frame.h"
#include "datasets/record_ids.h"
#include "datasets/record_purge.h"
#include "datasets/reference_updates.h"
#include "formula/c_format.h"

namespace {

// The barcode table's second index orders codes by product and sub-product, so each formula
// table is opened once.
constexpr int kByProductIndex = 2;

// Whether a sub-product's formula table holds a formula, standing the table set on the product
// and sub-product only when they change.
class FormulaLookup {
  public:
    explicit FormulaLookup(CZotableEx& tables) : tables_(tables) {}

    RecordVerdict Find(int32_t productId, int32_t subproductId, int32_t formulaId) {
        if (!placed_ || productId != product_ || subproductId != subproduct_) {
            opening_ = StandOn(productId, subproductId);
            placed_ = true;
            product_ = productId;
            subproduct_ = subproductId;
        }
        if (opening_ == TableOpening::kFailed) return RecordVerdict::kUnknown;
        if (opening_ == TableOpening::kMissing) return RecordVerdict::kDelete;
        Wdbase* formulas = tables_.Handle(Y_FRM);
        const bool found =
            formulas->SelectIdx(1) && formulas->Seek(FormatC("%5ld", static_cast<long>(formulaId)).c_str());
        return found ? RecordVerdict::kKeep : RecordVerdict::kDelete;
    }

  private:
    // Opens the formula table of the sub-product (at the most specific level holding one).
    TableOpening StandOn(int32_t productId, int32_t subproductId) {
        // A formula table of the data level stays open across products unless closed here.
        tables_.Handle(Y_FRM)->Close();
        tables_.CloseAll(ZO_LEVEL_PRODUCT | ZO_LEVEL_SUBPRODUCT);
        const TableOpening products = OpenTable(tables_, Y_PRODUCTS);
        if (products != TableOpening::kOpened) return products;
        if (!tables_.Select(tables_.Handle(Y_PRODUCTS), productId)) return TableOpening::kMissing;
        const TableOpening subproducts = OpenTable(tables_, Y_SUBPRODS);
        if (subproducts != TableOpening::kOpened) return subproducts;
        if (!tables_.Select(tables_.Handle(Y_SUBPRODS), subproductId)) return TableOpening::kMissing;
        return OpenTable(tables_, Y_FRM);
    }

    CZotableEx& tables_;
    bool placed_ = false;
    int32_t product_ = 0;
    int32_t subproduct_ = 0;
    TableOpening opening_ = TableOpening::kMissing;
};

// 0 / 1 as the update answers, once the bases and cans are known.
int CleanBarcodes(CZotableEx& tables, const std::set<int32_t>& bases, const std::set<int32_t>& cans) {
    if (OpenTable(tables, Y_TBLCODE) != TableOpening::kOpened) return 0;
    const std::optional<ProductTree> products = ProductTree::Read(tables);
    if (!products || !products->HasSubproductTables()) return 0;
    FormulaLookup formulas(tables);
    const bool ok = PurgeRecords(
        *tables.Handle(Y_TBLCODE), kByProductIndex, {"PROD_ID", "SUBP_ID", "BASE_ID", "CAN_ID", "FRM_ID"},
        [&](Wdbase& code) {
            const int32_t product = code.ReadLong("PROD_ID"), subproduct = code.ReadLong("SUBP_ID");
            if (bases.count(code.ReadLong("BASE_ID")) == 0 || cans.count(code.ReadLong("CAN_ID")) == 0 ||
                !products->Holds(product, subproduct)) {
                return RecordVerdict::kDelete;
            }
            return formulas.Find(product, subproduct, code.ReadLong("FRM_ID"));
        });
    return ok ? 1 : 0;
}

}  // namespace

int Zo_UpdateBarcodes(CZotableEx* tables, platform::ProgressSink* progress) {
    if (tables == nullptr) return -1;
    ProgressFrame frame(progress);
    tables->CloseAll();
    const RecordIds bases = ReadRecordIds(*tables, Y_BASES);
    const RecordIds cans = ReadRecordIds(*tables, Y_CANS);
    const int result = bases.opening != TableOpening::kOpened || cans.opening != TableOpening::kOpened
                           ? -1
                           : CleanBarcodes(*tables, bases.ids, cans.ids);
    tables->CloseAll();
    return result;
}
