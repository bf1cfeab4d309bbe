#pragma once
// One Clipper NTX index file: a B-tree of fixed-size keys, each pointing at a record number.
//
// Keys are opaque byte strings of exactly KeySize() bytes, ordered by unsigned byte comparison
// (inverted when the file is marked descending); the caller encodes them (key_encoding.h).
// Every page read from disk is checked before use, so a corrupt or hostile file gives a clean
// false result with an error text, never a crash or an endless walk.
//
// Several handles, in this process or in others, may share one file. Each public call first
// re-reads the header's change counter and root (through a shared mapping, no system call)
// and drops this handle's page cache when another writer changed them. Updates run under an
// exclusive byte-range lock and bump the counter; the tree check takes a shared one. Reads
// take none: a read racing another process's update may land on a wrong position (every
// page is checked before use, so never a crash), as Clipper's own readers could.
//
// A handle is not thread-safe; use one handle per thread.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace store {

struct NtxEntry {
    std::string key;  // KeySize() bytes
    uint32_t recno = 0;
};

class NtxFile {
  public:
    NtxFile();
    ~NtxFile();
    NtxFile(const NtxFile&) = delete;
    NtxFile& operator=(const NtxFile&) = delete;

    // Opens an existing index (host path, already mapped). False, with Error() set, when the
    // file is missing, unreadable or its header is not a usable NTX header. A read-only
    // handle refuses Insert and Remove.
    bool Open(const std::string& host_path, bool read_only);
    void Close();
    bool IsOpen() const;

    // Header, as read by Open.
    const std::string& Expression() const;     // key expression text
    const std::string& ForExpression() const;  // "" when the index has no FOR condition
    int KeySize() const;
    int KeyDecimals() const;
    bool Unique() const;
    bool Descending() const;

    // Cursor. Each call returns true when the cursor stands on an entry afterwards; false at
    // the end (past the last entry, or before the first) and on error (Error() not empty).
    bool First();
    bool Last();
    bool Next();
    bool Prev();

    // Positions on the first entry whose key is >= `key` in index order, comparing only the
    // first key.size() bytes (a shorter key is a prefix search; a longer one is cut to
    // KeySize()). Returns true when that entry's leading bytes equal `key` (found). When
    // nothing is found the cursor still stands on the next greater entry, or AtEnd() if none.
    bool Seek(std::string_view key);

    // Positions on the entry (key, recno) exactly; true when it exists. Otherwise the cursor
    // stands where that entry would be (the next entry in index order), or AtEnd().
    bool SeekEntry(std::string_view key, uint32_t recno);

    bool AtEnd() const;                   // the cursor stands on no entry
    std::string_view CurrentKey() const;  // empty at end
    uint32_t CurrentRecno() const;        // 0 at end

    // Adds an entry. Among equal keys it goes after the entries with lower record numbers, so
    // duplicates written by us stay in record-number order. On a UNIQUE index a key that is
    // already present is not added (true is still returned: the index is right as it is).
    // `key` must be exactly KeySize() bytes.
    bool Insert(std::string_view key, uint32_t recno);

    // Removes the entry (key, recno), walking the run of equal keys in whatever order they
    // are stored. False when no such entry exists.
    bool Remove(std::string_view key, uint32_t recno);

    // With deferred writes on, Insert and Remove only queue the change (true unless the handle
    // cannot update); the queue is applied in key order under one lock, each changed page
    // written once, before any other use of this handle, on FlushWrites() or on Close().
    // Other handles see the changes once they are applied. For bulk work: a change that turns
    // out impossible (removing a missing entry) is reported by the call that applies the
    // queue. Turning it off applies the queue. The owner decides when a queue is large
    // (QueuedBytes): entries must not reach the file before the records they name.
    void SetDeferredWrites(bool on);
    bool FlushWrites();
    size_t QueuedBytes() const;
    // Queued entries of records `first` and later now name records `delta` further on.
    void ShiftQueued(uint32_t first, int64_t delta);
    // Forgets the queue (its records could not be written).
    void DropQueued();

    // True when the file at the path it was opened from is no longer this one (renamed over
    // by a rebuild, or removed).
    bool Replaced() const;
    // Makes what was written durable.
    bool Sync();
    const std::string& Path() const;

    // Walks the whole tree checking every page rule (key counts, the item offset table,
    // key order, child pointers, cycles and shared pages, equal leaf depth) and calls
    // `visit` for every entry in index order. True when the tree is sound; otherwise false
    // with the problem in Error(). Never loads the whole index at once.
    bool Verify(const std::function<void(std::string_view key, uint32_t recno)>& visit = {});
    // Same, collecting the entries (for small indexes and tests).
    bool Verify(std::vector<NtxEntry>* entries);

    // Text of the last failure ("" after a successful call).
    const std::string& Error() const;

  private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace store
