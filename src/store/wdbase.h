#pragma once
// The record store: one Wdbase object handles one dBase table and its NTX index files and
// works on the table's current record.
//
// Record semantics are Clipper's: deleted records stay visible to navigation; changes to the
// current record are kept in the handle and committed (table and every open index) when the
// handle moves, flushes or closes; after the last record the handle stands at end of file,
// where reads give blank values. Several handles, in one process or several, may have the
// same table open and see each other's committed changes.
//
// Results: nonzero (or true) for done, 0 for not done, unless a call says otherwise.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace store {
class DbfFile;
class Expression;
class IndexKey;
class NtxFile;
class DbfRecordView;
class DbfWriter;
class SideFile;
struct TableIndex;
}  // namespace store

namespace platform {
class ProgressSink;
}  // namespace platform

// One field of a table structure. A list of fields ends with an entry whose name is empty.
struct WDBASE_FIELD {
    char name[11];  // up to 10 characters, NUL-terminated
    char type;      // 'C' text, 'N' number, 'D' date, 'L' logical
    uint16_t length;
    uint16_t decimals;
    uint16_t reserved;  // callers may keep a field number here; the store ignores it
};

constexpr int kWdbaseMaxIndexes = 8;

// The files of one table as a catalogue describes them statically: the table name and its
// index files and keys, without directory or extensions. The fixed words are kept for the
// catalogue's layout; the store does not read them.
struct DB_DEF {
    int32_t handle_mark;  // -1
    int32_t reserved[2];  // 0, 0
    const char* name;
    int32_t name_mark;  // -1
    int32_t idx_count;
    const char* idx_names[kWdbaseMaxIndexes];
    const char* idx_keys[kWdbaseMaxIndexes];
};

class Wdbase {
  public:
    Wdbase();
    // A copy is bound to the same files (path, names, keys) and starts closed.
    Wdbase(const Wdbase& other);
    Wdbase& operator=(const Wdbase& other);
    ~Wdbase();  // closes the table, committing the current record

    // --- files ------------------------------------------------------------------------------
    // Binds the handle to a table and its indexes. `path` is a stored directory (may be null or
    // empty: set it later with SetPath); `name` the table name without extension; index names
    // without extension, keys as xBase expressions. Refused (0) while the table is open, for
    // more than 8 indexes or a missing name.
    int SetFiles(const char* path, const char* name, int idx_count, const char* const* idx_names,
                 const char* const* idx_keys);
    int SetFiles(const DB_DEF* def);
    // Directory of the files; "" clears it. A trailing separator is added. Refused while open.
    int SetPath(const char* path);
    std::string GetPath() const;
    // File name with extension: 0 = the table ("NAME.DBF"), 1..n = index files ("NAME.NTX");
    // "" outside that range.
    std::string GetName(int i) const;
    // Nonzero when file i exists.
    int Access(int i) const;
    // Deletes file i; refused while the table is open.
    int Unlink(int i);

    // Creates an empty table with the given structure (null: the fields queued with FieldAdd)
    // and its empty index files, replacing any table of that name. The table is left closed.
    int CreateDb(const WDBASE_FIELD* fields);
    // Rebuilds every index file from the table (open or closed; an open table keeps its place).
    int RebuildIdx(platform::ProgressSink* progress = nullptr);
    // Builds index file k (0 = all of them) from the table.
    int CreateIdx(int k = 0, platform::ProgressSink* progress = nullptr);

    // --- open / close -----------------------------------------------------------------------
    // Opens the table and its indexes, rebuilding any index file that is missing, and stands on
    // the first record (end of file when empty) in record order.
    int Open();
    int Close();
    int IsOpen() const;
    int IsClosed() const;

    // --- indexes ----------------------------------------------------------------------------
    // 0 = record order, k = k-th index; the handle keeps its current record.
    int SelectIdx(int k);
    int SelectedIdx() const;
    int GetIdxCount() const;
    // The key expression of index k (1..n), "" outside.
    std::string GetIdxExpr(int k) const;

    // --- navigation -------------------------------------------------------------------------
    int Top();
    int Bottom();    // 0 on an empty table
    int Next();      // 0 once past the last record (the handle is then at end of file)
    int Previous();  // 0 at the first record
    int Eof() const;
    int Bof() const;
    int Goto(int32_t recno);  // 0 (and end of file) outside 1..RecCount()
    int32_t RecNo() const;    // RecCount() + 1 at end of file
    int32_t RecCount();
    // Seeks `key` on the selected index: 1 when found (the first record whose key starts with
    // it), 0 otherwise, leaving the handle at end of file. 0 with no index selected.
    int Seek(const char* key);

    // --- fields -----------------------------------------------------------------------------
    int FieldNo(const char* name) const;  // >= 1 when the field exists, else 0
    int FieldCount() const;
    int FieldInfo(int field, WDBASE_FIELD* info) const;  // field 1..FieldCount()
    int FieldLen(int field) const;
    int FieldLen(const char* name) const;
    int FieldDec(int field) const;
    int FieldDec(const char* name) const;
    char FieldType(int field) const;  // 0 for no such field
    char FieldType(const char* name) const;
    // With the table closed: queues a field for CreateDb(nullptr). With the table open or an
    // existing table file: adds the field to the table (copied into the new structure, indexes
    // rebuilt; an open table is reopened on its record).
    int FieldAdd(const char* name, char type, int length, int decimals);

    // --- reading the current record ---------------------------------------------------------
    // Fields by name (any case) or by number (1-based). Numbers come from N fields and from
    // numeric text in C fields; logicals are T/t/Y/y. An unknown field reads as 0 / "".
    int32_t ReadLong(const char* name) const;
    int32_t ReadLong(int field) const;
    int ReadInt(const char* name) const;
    int ReadInt(int field) const;
    double ReadDouble(const char* name) const;
    double ReadDouble(int field) const;
    bool ReadBool(const char* name) const;
    bool ReadBool(int field) const;
    char ReadChar(const char* name) const;  // first byte of the field
    char ReadChar(int field) const;
    // Copies the field text into buffer (size bytes with the terminating NUL, cut when longer).
    // `trim` drops trailing blanks; `strip` drops trailing blanks and NULs that foreign writers
    // pad with: callers set both for the text without trailing blanks, clear both for the text
    // as stored. 0 for an unknown field or no buffer (buffer then holds "").
    int ReadString(const char* name, char* buffer, int size, int trim, int strip) const;
    int ReadString(int field, char* buffer, int size, int trim, int strip) const;
    std::string Read(const char* name, int trim, int strip) const;
    std::string Read(int field, int trim, int strip) const;

    // --- writing the current record ---------------------------------------------------------
    // Text goes left-aligned into C fields (cut when longer), numbers into N fields as STR()
    // prints them (asterisks when too wide), numbers into C fields right-aligned, logicals as
    // T/F. Refused (0) at end of file, on a read-only table or for an unknown field.
    int WriteString(const char* name, const char* text);
    int WriteString(int field, const char* text);
    int WriteLong(const char* name, int32_t value);
    int WriteLong(int field, int32_t value);
    int WriteInt(const char* name, int value);
    int WriteInt(int field, int value);
    int WriteDouble(const char* name, double value);
    int WriteDouble(int field, double value);
    int WriteFloat(const char* name, float value);
    int WriteFloat(int field, float value);
    int WriteChar(const char* name, char value);
    int WriteChar(int field, char value);

    // Appends a blank record and stands on it (it gets its index keys when committed).
    int AppendBlank();
    int Delete();         // marks the current record deleted
    int Deleted() const;  // nonzero when the current record is deleted
    int Recall();         // clears the mark
    int RecallAll();
    // Removes the deleted records: the table is written anew and renamed into place, then the
    // indexes are rebuilt. The handle stands on the first record.
    int Pack();

    // Record marks: a per-handle set of records, kept while the table is open.
    int Select();
    int Unselect();
    int Selected() const;
    int UnselectAll();

    // Commits the current record and writes what bulk work collected; with flushing on
    // (FlushSet(1), the default) the table and index files are also synced to disk, so what
    // was written survives a power loss.
    int Flush();
    // 0 before bulk changes (appends and index changes are collected and written together;
    // nothing is synced), 1 after them (then call Flush). Process wide.
    static void FlushSet(int on);
    // Whether flushing is on (every commit written at once).
    static bool FlushOn();
    // The file lock of the table, around multi-record updates (other programs' locks at the
    // same offsets exclude us and we them). 0 when it cannot be had within a few seconds.
    int Lock();
    int Unlock();

    // Evaluates `expression` on the current record into buffer as text (numbers as STR()
    // prints them, dates YYYYMMDD, logicals T/F). 0 for a bad expression or no buffer.
    int GetExprResult(const char* expression, char* buffer, int size);
    // The compiled form of a filter expression for SpecialFilterInit; null when it does not
    // compile against this table (which must be open).
    std::shared_ptr<const store::Expression> StringToPtr(const char* text);
    // While a special filter is set, navigation (Top, Bottom, Next, Previous, Seek) passes only
    // records for which it is true. Cleared by SpecialFilterQuit and by Close.
    int SpecialFilterInit(std::shared_ptr<const store::Expression> filter);
    int SpecialFilterQuit();

    // "YYYYMMDD" for a D field; "" for an impossible date.
    static std::string MakeDate(int year, int month, int day);

    // The OEM conversion mode of the handle's text: 0 = texts are given as stored.
    int GetOemMode() const { return 0; }

  private:
    friend int WdbaseCopyUpdateDb(Wdbase* source, const char* target, const WDBASE_FIELD* fields);
    using Index = store::TableIndex;

    std::string HostFile(int i) const;
    bool OpenFiles(std::string* error);
    bool OpenIndexes(std::string* error);
    bool BuildIndexFile(int k, platform::ProgressSink* progress, store::SideFile* unplaced = nullptr);
    void CloseFiles();
    void DropUncommittedAppend();
    bool SyncFiles();

    // Crash safety (wdbase_recovery.cpp): what a killed process left beside the table is
    // finished or removed on open; a handle that writes keeps a marker beside the table
    // until it closes cleanly, so that a kill in between makes the next open rebuild the
    // indexes it was keeping.
    bool FinishLeftovers(const std::vector<std::string>& side_files, std::string* error);
    bool RebuildForKilledWriter(const std::string& marker, std::string* error);
    bool MarkWriting();
    // Under the header lock: takes up again table and index files that another handle
    // replaced since they were opened here.
    bool TakeUpReplacedFiles();
    // Finishes `writer` (the table anew), builds every index from it and puts them all in
    // place at once; the handle must then be reopened.
    bool PutInPlace(store::DbfWriter& writer, platform::ProgressSink* progress, std::string* error);
    bool Reopen(int32_t recno, int selected);

    bool Load(int32_t recno);
    void StandAtEof();
    bool Commit();
    bool FlushBatch();
    bool FlushBatchWhenLarge();
    bool FlushBatchBeforeIndexUse();
    bool Passes() const;
    bool StepRaw(bool forward);
    bool FirstRaw(bool forward);
    int SettleForward();
    bool PositionIndexOnCurrent();
    Index* SelectedIndex() const;

    int FieldIndexOf(const char* name) const;  // 0-based, -1
    int FieldIndexOf(int field) const;
    std::string_view FieldBytes(int index) const;
    std::string_view FieldText(int index, int trim, int strip) const;
    bool BeginChange();
    int PutField(int index, std::string_view text);
    int WriteNumber(int index, double value);

    // Binding
    std::string path_;  // stored directory with trailing separator, or ""
    std::string name_;
    std::vector<std::string> idx_names_;
    std::vector<std::string> idx_keys_;
    std::vector<WDBASE_FIELD> queued_fields_;

    // Open state
    std::unique_ptr<store::DbfFile> dbf_;
    std::unique_ptr<store::DbfRecordView> view_;  // over record_
    std::vector<std::unique_ptr<Index>> indexes_;
    int selected_ = 0;
    int32_t recno_ = 0;  // current record; RecCount()+1 at end of file
    bool eof_ = true;
    bool bof_ = true;
    std::string record_;  // the current record's bytes, deletion flag first
    bool dirty_ = false;
    bool appended_ = false;      // the current record has no index keys yet
    bool cursor_valid_ = false;  // the selected index's cursor stands on the current record
    std::vector<bool> marks_;
    std::shared_ptr<const store::Expression> filter_;
    bool locked_ = false;
    std::unique_ptr<store::SideFile> writer_mark_;  // while this handle has written
    bool indexes_suspect_ = false;                  // an index change failed: leave the marker for a rebuild
};

// Copies the table of `source` into a new table `target` with the structure `fields`: a
// stored path, or a file name in the source's directory (".DBF" added when missing). Fields
// present in both keep their values, converted to the new type and width; new fields are
// blank; deleted records stay deleted. When `target` is the source table itself the copy
// replaces it safely (new file renamed into place) and its indexes are rebuilt; an open source
// is reopened on its record. The target's index files, when any, are deleted (rebuilt on open).
int WdbaseCopyUpdateDb(Wdbase* source, const char* target, const WDBASE_FIELD* fields);
