#pragma once
// The extended table set: the table set of one data set plus what it takes to create, describe
// and upgrade the data set's tables: the structure dictionary ("DataBase.DCT" beside the
// application), table creation, deletion and structure conversion, the data set's settings in
// its PARAM table and its description line in "FVERS.DAT".
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "store/wdbase.h"
#include "tables/table_set.h"

// Per field (and once for the table): 1/0 for the letters T, G, H, R of its kind, then the
// field's text format ("%10s", "%5ld", ...), NUL-terminated. The table's record has only T, G, H.
struct YTABLE_KINDFLAGS {
    char flags[4];
    char format[11];
};
static_assert(sizeof(YTABLE_KINDFLAGS) == 15);

// One table's dictionary item, as handed out: borrowed views of arrays the table set owns.
struct YTABLE_DICTIONARY {
    YTABLE_KINDFLAGS* kinds;  // table record, then one per field
    WDBASE_FIELD* target;     // the dictionary's structure, ended by an empty entry
    WDBASE_FIELD* source;     // filled by Convert: the existing field feeding target i, its
                              // field number in `reserved`
    int32_t* work;            // two words per field
};

// A field rename for Convert: the table's old field name and the dictionary's new one. A list
// of rules ends with a rule whose new name is null.
struct YTABLE_RENAMEFIELD {
    const char* old_name;
    const char* new_name;
};

class CZotableEx : public CZotable {
  public:
    CZotableEx();
    // Copies start with empty dictionary items (loaded again on use), so that no two sets own
    // the same arrays.
    CZotableEx(const CZotableEx& other);
    CZotableEx& operator=(const CZotableEx& other);
    ~CZotableEx() override;

    // --- dictionary -------------------------------------------------------------------------
    // Loads the item of `spec` when not loaded; true when it is loaded.
    bool CreateDictionaryItem(ZOSPEC spec);
    void EmptyDictionaryItem(ZOSPEC spec);
    // The item's arrays (all null when not loaded or `spec` is out of range).
    YTABLE_DICTIONARY GetDictionaryItem(ZOSPEC spec) const;
    // Target field n (1-based) / by exact, case-sensitive name; null when absent.
    WDBASE_FIELD* GetDictionaryItemField(ZOSPEC spec, int n) const;
    WDBASE_FIELD* GetDictionaryItemField(ZOSPEC spec, const char* name) const;
    // The dictionary file: "DataBase.DCT" in the first data-file directory holding it
    // (platform/data_files.h); in the application directory when none does.
    static std::string DictionaryFileName();

    // --- levels -----------------------------------------------------------------------------
    // 2 with Y_PRODUCTS closed, 8 with Y_PRODUCTS and Y_SUBPRODS open, else 4.
    unsigned char GetTableLevel();
    // True for a local table, else whether the table may lie at the current level.
    bool IsTableLevelCompatible(ZOSPEC spec);
    // The ids of the current product and sub-product (0 for a closed table). Always true.
    bool GetLevelIDs(int32_t* productId, int32_t* subproductId);
    // The level where the table's file is found for the current product and sub-product (the
    // most specific of its levels holding the file), the product and sub-product ids that
    // level belongs to (0 where it has none) and its directory. False when no level holds it.
    bool GetDbPhisicalLevelIDs(ZOSPEC spec, int32_t* productId, int32_t* subproductId, std::string* path,
                               int* level);

    // --- tables -----------------------------------------------------------------------------
    // Creates the table from the dictionary at the current level (local tables in the local
    // directory). False when open, not compatible with the level, already there, or not in
    // the dictionary.
    bool Create(ZOSPEC spec);
    // Deletes the table's files at the current level (index files first). True also when
    // there was nothing to delete.
    bool Delete(ZOSPEC spec);
    bool Exist(ZOSPEC spec);
    // Brings the table to the dictionary's structure keeping its data and own fields: 1 converted,
    // 0 already right, -1 no table or item, a failed copy or a table sharing no key field (unchanged).
    // `log`: a line per inserted, changed or renamed, and kept field, or the refusal. Ids stay right-
    // aligned; with `exactLength` clear, fields longer than the dictionary says keep their length.
    short Convert(ZOSPEC spec, const YTABLE_RENAMEFIELD* renames, std::vector<std::string>& log,
                  bool exactLength);

    // --- data set ---------------------------------------------------------------------------
    // Points the set at a directory (empty: the default data root). The data id stays.
    void SetDataDir(std::string dir);
    // Forgets the data set: all tables closed, no data directory, data id 0 (what a failed
    // selection leaves).
    void ClearDataSet();
    // The directory, the data id its settings claim, and the given product and sub-product
    // selected (0 = none). True when every requested step worked.
    bool AlignTable(const std::string& dir, int32_t productId, int32_t subproductId);
    bool AlignTable(CZotable& other);

    // --- description line ("FVERS.DAT") ------------------------------------------------------
    std::string GetGdataDescr();
    // Writes "%-5.2f " of the version and "%-26.26s" of the description (null: keep the
    // current one), trailing blanks removed, no line end. False for a negative version.
    bool SetGdataDescr(double version, const std::string* descr);
    // A whole line: its leading number is the version, its text from column 7 the description.
    bool SetGdataDescr(const std::string& line);
    // The description file's name, one writable text for the whole library.
    static std::string& getFversFileName();

    // --- settings (the PARAM table) ------------------------------------------------------------
    uint32_t GetParamGdataId(bool absolute);
    bool SetParamGdataId(const std::string& value, const std::string& comment, bool absolute);
    unsigned GetParamCodePage();
    bool SetParamCodePage(const std::string& value, const std::string& comment);
    static unsigned GetSystemCodePage();
    std::string GetParamHTMLPath();
    bool SetParamHTMLPath(const std::string& value, const std::string& comment);
    bool GetParamFrmHistoryEnabled();
    bool SetParamFrmHistoryEnabled(bool enabled, const std::string& comment);
    bool GetParamLastCheck(std::string& value, std::string& comment);
    bool SetParamLastCheck(const std::string& value, const std::string& comment);
    // Any setting: true and its value and comment (trailing blanks removed) when the key is
    // stored. Setting one fails when the table cannot be opened or appended to, or a text is
    // longer than its field.
    bool GetParam(const std::string& key, std::string* value, std::string* comment);
    bool SetParam(const std::string& key, const std::string& value, const std::string& comment);

    // A new data id: the current time in seconds, "%010lu". Always true.
    bool CreateNewGdataId(std::string& id);

  private:
    struct Item;
    Item* ItemOf(ZOSPEC spec) const;
    bool BindAtLevel(ZOSPEC spec, int level);

    std::unique_ptr<Item[]> items_;
};

// For callers without std::string: owns one CZotableEx and forwards to it.
class NECZotableEx {
  public:
    NECZotableEx();
    ~NECZotableEx();
    NECZotableEx(const NECZotableEx&) = delete;
    NECZotableEx& operator=(const NECZotableEx&) = delete;

    void CloseAll();
    bool Create(ZOSPEC spec);
    bool Exist(ZOSPEC spec);
    Wdbase* Handle(ZOSPEC spec);
    bool Open(Wdbase* db);
    void Scan(ZoScanFunc func, void* user, bool everyRecord);
    void SetDataDir(const char* dir);
    int SetDataId(uint32_t id);
    int TmpOpen(Wdbase* db, uint32_t& state);
    int TmpClose(Wdbase* db, uint32_t& state);
    uint32_t GetParamGdataId(bool absolute);
    bool SetParamGdataId(const char* value, const char* comment, bool absolute);
    bool SetGdataDescr(double version, const char* descr);
    bool SetGdataDescr(const char* line);
    const char* getFversFileName();
    // Copies the new id into `buffer` (at most size - 1 characters) when size >= 1.
    bool CreateNewGdataId(char* buffer, int size);
    // Zo_DataPath of `id`; when it found the data set, copies each text into its buffer (when
    // given), cut to size - 1 characters.
    int DataPath(uint32_t id, char* path, int pathSize, char* descr, int descrSize);
    // A new 1024-byte buffer holding the description; the caller frees it with delete[].
    char* GetGdataDescr();

  private:
    std::unique_ptr<CZotableEx> tables_;
};
