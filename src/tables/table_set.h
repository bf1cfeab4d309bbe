#pragma once
// The table set of one data set: a record-store handle per catalogue table, each opened from
// the most specific directory level where its file lies (local, sub-product, product, data).
// The product and sub-product levels follow the records on which Y_PRODUCTS and Y_SUBPRODS
// stand, so tables of those levels are opened after both stand on the wanted records and
// closed (CloseAll(12) or CloseAll(8)) before they move.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "tables/catalogue.h"

class Wdbase;

// Scan callback: nonzero to go on. Phase 1..4 = tables at the data, product, sub-product and
// local level; product and sub-product ids are 0 where the phase has none.
using ZoScanFunc = int (*)(Wdbase* db, void* user, int phase, ZOSPEC spec, int32_t prodId, int32_t subpId);
// Called once per sub-product with its formula table open; 0 stops.
using ZoNavigateFunc = int (*)(Wdbase* frm, void* user, int level, int32_t prodId, int32_t subpId);
// Called after each table's indexes were rebuilt; 0 stops.
using ZoRebuildFunc = int (*)(Wdbase* db, void* user);

class CZotable {
  public:
    CZotable();
    // A copy binds the same files at the same paths and keeps the freeze states; its tables
    // start closed (two handles never share one open table).
    CZotable(const CZotable& other);
    CZotable& operator=(const CZotable& other);
    virtual ~CZotable();

    // --- data set ---------------------------------------------------------------------------
    // Points the set at data set `id` (its DATACTL directory; id 0 or an unreadable DATACTL
    // give the default data root, an unknown id an empty directory). 1 when `id` is registered.
    int SetDataId(uint32_t id);
    uint32_t GetDataId() const { return data_id_; }
    const std::string& GetDataDir() const { return data_dir_; }
    void SetYtoArbor();

    // --- handles and levels -----------------------------------------------------------------
    // Null outside 0..38. A table set seen as const hands out its tables only for reading.
    Wdbase* Handle(int32_t spec);
    const Wdbase* Handle(int32_t spec) const;
    int DbToI(const Wdbase* db) const;  // -1 for a handle of another set
    int GetLevelMask(const Wdbase* db) const;
    int GetCurLevel(const Wdbase* db) const;  // 0 when closed
    static int LevelToN(int level);
    // 1 and the directory of `level` for the current data set, product and sub-product.
    int LevelToPath(int level, std::string& path);
    // 1 and the most specific level holding FRM.DBF.
    int GetFrmLevel(int& level);

    // --- opening ----------------------------------------------------------------------------
    int Open(Wdbase* db);
    void CloseAll();
    void CloseAll(int levelMask);
    // Borrow a table (opening it when closed; an open one goes to its first record in record
    // order) and give it back as it was found, index and record. Borrows of one table nest.
    int TmpOpen(Wdbase* db, uint32_t& state);
    int TmpClose(Wdbase* db, uint32_t& state);
    // The HTMLPATH setting with a trailing backslash (1), else "C:\HTMLDATA\" (0).
    int GetHtmlDir(std::string& dir);
    // Close every table remembering where it stood / take them up again.
    bool Frieze();
    bool Defrieze();

    // --- selection and navigation -----------------------------------------------------------
    // Positions `db` on record `id`, preferring the current sub-product's and product's
    // override records in tables that carry PROD_KEY and SUBP_KEY.
    int Select(Wdbase* db, int32_t id);
    int First(Wdbase* db);
    int Next(Wdbase* db);
    int32_t GetNextFreeId(Wdbase* db);

    // --- whole-tree walks (one at a time per process) ----------------------------------------
    void Scan(ZoScanFunc func, void* user, bool everyRecord);
    // The tables the last Scan passed over because their file, although there, could not be
    // opened (stored paths of the files).
    const std::vector<std::string>& ScanUnopened() const { return scan_unopened_; }
    void NavigateSubPrds(ZoNavigateFunc func, void* user);
    int RebuildIdx(ZoRebuildFunc func, void* user);
    int CreateColorKeyDb();

    // --- lookups ----------------------------------------------------------------------------
    int32_t CanSize(int32_t canId);
    double DblCanSize(int32_t canId);
    double FrmCanSize();
    double SpecificWeight(int32_t cntId);
    int SingleProduct();
    int UnitAndFraction(double* unit, double* fraction, double* fraction2, bool* weightMode,
                        std::string* unitName);
    int DefaultUnitAndFraction(double* unit, double* fraction, double* fraction2, bool* weightMode,
                               std::string* unitName);

  protected:
    // For table sets that select a data set by directory rather than by id: the directory
    // (with its trailing backslash) and the id are set as given, without asking DATACTL.
    void SetDataDirText(const std::string& dir) { data_dir_ = dir; }
    void SetDataIdOnly(uint32_t id) { data_id_ = id; }

  private:
    struct Slot {
        std::unique_ptr<Wdbase> db;
        uint8_t level_mask = 0;
        uint8_t cur_level = 0;  // meaningful while the table is open
        int32_t saved_index = 0;
        std::string saved_key;
        int32_t saved_recno = -2;            // -2 not frozen, -1 frozen at end of file
        std::vector<int32_t> far_positions;  // borrowed positions too large for a borrow state
    };

    Slot* SlotOf(const Wdbase* db);
    const Slot* SlotOf(const Wdbase* db) const;
    void CopyFrom(const CZotable& other);
    void CloseSlot(int spec);
    bool FreezeSlot(Slot& slot);
    bool ThawSlot(Slot& slot);
    int SelectNext(Wdbase* db, int32_t after);
    int32_t CurrentId(int spec) const;
    Wdbase* NextTableAt(int level);
    void NoteUnopened(int level, int spec);
    bool ScanLevel(int level, int phase, ZoScanFunc func, void* user, int32_t prodId, int32_t subpId);
    bool ScanProducts(int phase, ZoScanFunc func, void* user, bool everyRecord);
    double CanNominal(int32_t canId);
    void FillColorKeys();
    bool FillColorProducts();

    uint32_t data_id_ = 0;
    Slot slots_[Y_N_MAX];
    std::string data_dir_;
    std::vector<std::string> scan_unopened_;
};
