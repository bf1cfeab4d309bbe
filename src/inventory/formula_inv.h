#pragma once
// A stored formula of the leftover inventory in memory: the job's formula, its id in the
// inventory (0 until stored) and its batches, each with an index and a name unique in the list.
#include <string>
#include <vector>

#include "inventory/batch.h"
#include "output/zo_formula.h"

class CZo_FormulaInv {
  public:
    CZo_FormulaInv() = default;
    virtual ~CZo_FormulaInv() = default;

    Zo_Formula& Formula() { return m_Formula; }
    const Zo_Formula& Formula() const { return m_Formula; }
    void GetFormula(Zo_Formula& formula) const { formula = m_Formula; }
    void SetFormula(const Zo_Formula& formula) { m_Formula = formula; }
    long GetFrmInvID() const { return m_lFrmInvID; }
    void SetFrmInvID(long id) { m_lFrmInvID = id; }

    // Appends a copy of `batch` with an index and a name no other batch has (and, when it asks for
    // it, the formula's reflectance); its position.
    int InsertBatch(const CZo_Batch& batch);
    // By position: false when `pos` is not below the number of batches.
    bool GetBatch(CZo_Batch& batch, unsigned pos) const;
    bool SetBatch(CZo_Batch& batch, unsigned pos);
    // By batch index: false for an index below 1 or one no batch has.
    bool GetBatchByIndex(CZo_Batch& batch, int index) const;
    bool SetBatchByIndex(CZo_Batch& batch, int index);
    // Removes the batch with that index; false when none has it.
    bool DeleteBatch(int index);
    bool DeleteAllBatches();
    int GetNumberOfBatches() const { return static_cast<int>(m_Batches.size()); }

    // Gives `batch` a name no batch of the list has: its own, else its own followed by " 1",
    // " 2", ...
    void ApplyCorrectBatchName(CZo_Batch& batch) const;

  protected:
    // True when no batch of the list has exactly `name`.
    bool CheckUniqueBatchName(const std::string& name) const;
    // A batch without an index (0 or less) gets the smallest index from 1 up that no batch has.
    void ApplyCorrectBatchIndex(CZo_Batch& batch) const;

  private:
    CZo_Batch* FindByIndex(int index);

    Zo_Formula m_Formula;
    long m_lFrmInvID = 0;
    std::vector<CZo_Batch> m_Batches;
};
