#pragma once
// The leftover inventory on disk: the tables INVENT (batches) and FRMINV (their formulas, in the
// archive's layout) of one directory, open for the life of the manager, with navigation over the
// stored formulas.
//
// Writes never leave a half-stored formula or batch: every record reaches its table in one commit;
// a new formula's batches are written before the formula record, which is the last step, so a
// formula is either stored with all its batches or not at all (batches left by an insert that
// died are removed by the next open). Deletion is two-step: records are marked, then removed by
// the erase operations' pack; marks that a pack did not get to remove are removed when the tables
// are next opened, never brought back. Multi-record work holds the tables' file locks, FRMINV's
// before INVENT's. Results: true (or an id) for done; false, 0 for not done.
#include <cstdint>
#include <string>
#include <vector>

#include "inventory/batch.h"
#include "inventory/formula_inv.h"
#include "store/wdbase.h"

class CZo_StorageManager {
  public:
    // The inventory of the local directory.
    CZo_StorageManager();
    // The inventory in `inventoryPath` (trailing blanks cut, a separator added when missing).
    explicit CZo_StorageManager(std::string inventoryPath);
    // A copy opens the same tables on handles of its own.
    CZo_StorageManager(const CZo_StorageManager& other);
    CZo_StorageManager& operator=(const CZo_StorageManager& other);
    virtual ~CZo_StorageManager() = default;

    bool SetInventoryPath(std::string path);
    std::string GetInventoryPath() const { return m_sInventoryPath; }

    // Stores `f` and its modified, valid batches; `f` gets its new id and its batches their ids and
    // barcodes. The new id; -1 when a formula with the same colour keys and comment is stored and
    // `allowDuplicate` is false; 0 when nothing could be stored.
    long InsertFormula(CZo_FormulaInv& f, bool allowDuplicate);
    // The batch of `f` with index `batchIndex`: `append` stores it as a new record; otherwise its
    // record is rewritten, or with `erase` removed (and removed from `f`; the formula goes too when
    // it had no other batch).
    bool UpdateFormulaBatch(CZo_FormulaInv& f, int batchIndex, bool erase, bool append);

    // The formula at the current FRMINV record (with its batches when asked).
    bool GetCurrentFormula(CZo_FormulaInv& f, bool withBatches);
    // The current INVENT record.
    bool GetCurrentBatch(CZo_Batch& batch);
    // The formula that the current INVENT record belongs to, without its batches (INVENT keeps
    // its place).
    bool GetFormulaOfCurrentBatch(CZo_FormulaInv& f);

    // Navigation over FRMINV in id order.
    bool Begin();
    bool End();
    bool GoNext();
    bool GoBack();
    bool IsEof();
    long GetSize();

    // Marks the current formula deleted (removed, with its batches, by EraseDeletedFormulas or the
    // next open).
    bool DeleteCurrentFormula();
    // Removes every batch of the current formula.
    bool EraseCurrentFormulaBatches();
    // Removes the formulas marked deleted and their batches.
    bool EraseDeletedFormulas();
    // Removes the batches marked deleted, then the formulas left without batches.
    bool EraseDeletedBatches();

    // False when another batch (another id) is stored at the same three location texts; a batch
    // without a first location text never collides.
    bool CheckUniqueLocation(CZo_Batch& batch);
    // The id after the highest batch id (deleted batches count), 1 for an empty table.
    bool GetNewInventoryID(long& id);

    // Binds both tables to the inventory directory, creates or upgrades them, finishes erasures
    // that an earlier run did not complete, and opens them.
    bool DBInit();
    bool CreateCheckUpdateInventory();
    bool CreateCheckUpdateFrmInv();
    int CreateInventory();
    int CreateFrmInv();
    // Whether the open INVENT has exactly the fields of `fields` (a list ending at an entry whose
    // length is 0); a text field the table holds wider widens the list's entry.
    bool CheckInventoryStruct(WDBASE_FIELD* fields);
    // Brings INVENT to `fields`, keeping its records.
    bool UpdateInventoryStruct(WDBASE_FIELD* fields);

  protected:
    // Writes the batch with index `batchIndex` of `f` into INVENT: a new record (with a new id and
    // a new barcode, batch_barcode.h) when `isNew`, else the current record, whose barcode stays.
    bool UpdateSingleBatch(CZo_FormulaInv& f, int batchIndex, bool isNew);
    // Stores every modified, valid batch of `f` as a new record.
    bool InsertFormulaBatches(CZo_FormulaInv& f);

  private:
    bool IsReady() const { return m_Invent.IsOpen() && m_FrmInv.IsOpen(); }
    bool BindTables();
    // Stands INVENT on the record of `f`'s batch `batchIndex`.
    bool SeekBatch(long formulaId, int batchIndex);
    // The highest id in FRMINV and among INVENT's formula ids (left by an insert that died).
    bool HighestFormulaId(long& id);
    bool IsDuplicate(const Zo_Formula& formula);
    // Marks every batch of the formula `formulaId` deleted (their record numbers into `marked`).
    bool MarkBatchesOf(long formulaId, std::vector<int32_t>* marked);
    bool MarkBatchesOfDeletedFormulas();
    // Batches whose formula is not stored: left by an insert that died before its formula record.
    bool MarkOrphanBatches();
    // With both tables locked: marks the batches of deleted formulas (and with `orphans` those
    // whose formula is not stored), then packs each table that holds deleted records.
    bool RemoveMarked(bool orphans);

    std::string m_sInventoryPath;
    Wdbase m_Invent;
    Wdbase m_FrmInv;
};
