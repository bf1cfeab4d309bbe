/*
 * Holds a formula's batches in a vector where position and batch index are separate keys: erasing
 * a batch shifts the positions of the batches after it, while indexes stay put. InsertBatch alone
 * gives a free index and a unique name before appending; SetBatch and SetBatchByIndex store the
 * batch as given, with no such check.
 */
#include "inventory/formula_inv.h"

#include <algorithm>

#include "output/hformula_values.h"

int CZo_FormulaInv::InsertBatch(const CZo_Batch& batch) {
    CZo_Batch copy = batch;
    // Both checks run against the list before the copy joins it, so the copy is never compared
    // with itself.
    ApplyCorrectBatchIndex(copy);
    ApplyCorrectBatchName(copy);
    // The formula's reflectance replaces whatever reflectance text the batch carried.
    if (copy.UseFormulaRefl()) {
        double refl[HFormula::kReflectancePoints];
        double xyz[3];
        m_Formula.GetX02(xyz, refl);
        copy.SetFrmRefl(ReflectanceText(refl));
    }
    m_Batches.push_back(copy);
    return GetNumberOfBatches() - 1;
}

bool CZo_FormulaInv::GetBatch(CZo_Batch& batch, unsigned pos) const {
    if (pos >= m_Batches.size()) return false;
    batch = m_Batches[pos];
    return true;
}

bool CZo_FormulaInv::SetBatch(CZo_Batch& batch, unsigned pos) {
    if (pos >= m_Batches.size()) return false;
    m_Batches[pos] = batch;
    return true;
}

CZo_Batch* CZo_FormulaInv::FindByIndex(int index) {
    if (index < 1) return nullptr;
    auto it = std::find_if(m_Batches.begin(), m_Batches.end(),
                           [index](const CZo_Batch& b) { return b.GetBatchIndex() == index; });
    return it == m_Batches.end() ? nullptr : &*it;
}

bool CZo_FormulaInv::GetBatchByIndex(CZo_Batch& batch, int index) const {
    // The const_cast only lets both lookups share FindByIndex; nothing is written through the
    // pointer.
    const CZo_Batch* found = const_cast<CZo_FormulaInv*>(this)->FindByIndex(index);
    if (found == nullptr) return false;
    batch = *found;
    return true;
}

bool CZo_FormulaInv::SetBatchByIndex(CZo_Batch& batch, int index) {
    CZo_Batch* found = FindByIndex(index);
    if (found == nullptr) return false;
    *found = batch;
    return true;
}

bool CZo_FormulaInv::DeleteBatch(int index) {
    const CZo_Batch* found = FindByIndex(index);
    if (found == nullptr) return false;
    // The pointer's offset from data() gives the position to erase.
    m_Batches.erase(m_Batches.begin() + (found - m_Batches.data()));
    return true;
}

bool CZo_FormulaInv::DeleteAllBatches() {
    m_Batches.clear();
    return true;
}

bool CZo_FormulaInv::CheckUniqueBatchName(const std::string& name) const {
    return std::none_of(m_Batches.begin(), m_Batches.end(),
                        [&name](const CZo_Batch& b) { return b.GetBatchName() == name; });
}

void CZo_FormulaInv::ApplyCorrectBatchName(CZo_Batch& batch) const {
    const std::string name = batch.GetBatchName();
    if (CheckUniqueBatchName(name)) return;
    // Example: with "Red" and "Red 1" taken, "Red 2" is chosen; each call tries suffixes from 1
    // again.
    for (int k = 1;; ++k) {
        const std::string candidate = name + " " + std::to_string(k);
        if (CheckUniqueBatchName(candidate)) {
            batch.SetBatchName(candidate);
            return;
        }
    }
}

void CZo_FormulaInv::ApplyCorrectBatchIndex(CZo_Batch& batch) const {
    if (batch.GetBatchIndex() > 0) return;
    // Example: with indexes 1, 2 and 4 in use, the batch gets 3.
    int k = 1;
    while (std::any_of(m_Batches.begin(), m_Batches.end(),
                       [k](const CZo_Batch& b) { return b.GetBatchIndex() == k; }))
        ++k;
    batch.SetBatchIndex(k);
}
