#pragma once
// Inside of NtxFile: the open file, its page cache and the cursor, shared by the files that
// implement reading (ntx_file.cpp, ntx_cursor.cpp), updating (ntx_update.cpp) and checking
// (ntx_verify.cpp).
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "store/files/growing_mapping.h"
#include "store/files/record_lock.h"
#include "store/ntx/ntx_file.h"
#include "store/ntx/ntx_format.h"
#include "store/ntx/ntx_page_cache.h"

namespace store {

struct NtxFile::Impl {
    static constexpr size_t kCachePages = 256;

    // Position inside one page on the way from the root to the cursor: on the last frame
    // `slot` is the key the cursor stands on; above it, the child that was followed.
    struct Frame {
        uint32_t page;
        int slot;
    };

    // What a public call does to the file, and so which lock it takes:
    //  kRead   none. A lock and unlock cost two system calls, more than a whole cached seek;
    //          readers rely on validated pages and the change counter instead, as Clipper's
    //          own readers did. A read racing another process's update may see it half done
    //          (a wrong position, never a crash).
    //  kCheck  shared: the tree check must see one consistent tree.
    //  kUpdate exclusive.
    enum class Access { kRead, kCheck, kUpdate };

    // Holds the lock for one public call and brings the cached header up to date.
    class Scope {
      public:
        Scope(Impl& impl, Access access);
        bool ok() const { return ok_; }

      private:
        std::optional<ScopedRangeLock> lock_;
        bool ok_ = false;
    };

    int fd = -1;
    bool read_only = true;
    std::string file_path;
    // A shared read-only mapping of the file: reading the header and copying a page in cost
    // no system call, and it shows other processes' writes as soon as they are made. Pages
    // are copied out and checked before use, since the mapping may change under us.
    GrowingMapping mapping;
    ntx::Header header;
    uint64_t file_size = 0;
    ntx::PageCache cache{kCachePages};
    std::string error;

    // Cursor: the entry it stands on, and the path to it while that path is known to match
    // the tree (another writer, or our own update, invalidates it; it is then found again
    // from the remembered entry).
    std::vector<Frame> path;
    bool path_valid = false;
    bool on_entry = false;
    bool ahead = false;  // found again, but the remembered entry was gone: now on its successor
    std::string key;
    uint32_t recno = 0;
    int64_t displacement = 0;  // steps since the last absolute positioning

    // Deferred key changes (bulk work with flushing off): queued by Insert and Remove, applied
    // in key order under one lock by ApplyPending before any other use of the file, on
    // FlushWrites and Close.
    struct PendingChange {
        std::string key;
        uint32_t recno;
        bool insert;
    };
    bool deferred = false;
    std::vector<PendingChange> pending;
    size_t pending_bytes = 0;
    // Inside ApplyPending: changed pages and the head stay in the cache until the batch ends
    // (a dirty page that must make room is written at once).
    bool batching = false;
    bool head_dirty = false;
    bool batch_write_failed = false;
    bool batch_end_known = false;  // the batch looked up the file's end (it then counts its own pages)

    // One public call: checks the handle (and that `whole_key`, when given, is a whole key),
    // takes the lock for `access`, refreshes the header and runs `operation`.
    bool Run(Access access, const std::string_view* whole_key, const std::function<bool()>& operation);

    const ntx::Geometry& geometry() const { return header.geometry; }
    int KeySize() const { return header.geometry.key_size; }
    bool Fail(std::string text);

    // ntx_file.cpp: file access.
    bool ReadAt(uint64_t offset, uint8_t* buffer, size_t size);
    bool RefreshHead();
    bool RefreshFileSize();
    uint8_t* Load(uint32_t offset);   // checked, cached; nullptr (and error) on failure
    bool WritePage(uint32_t offset);  // at once, or marked dirty while batching
    bool PutPage(uint32_t offset, const uint8_t* page);
    uint8_t* AllocatePage(uint32_t* offset);  // empty, cached, not yet written: the caller writes it
    bool WriteHead();                         // counts the change; writes at once unless batching
    bool PutHead();

    // ntx_batch.cpp: deferred changes.
    bool Queue(std::string_view key, uint32_t recno, bool insert);
    bool ApplyPending();

    // ntx_cursor.cpp: ordering and navigation (callers hold a Scope).
    int Order(const uint8_t* a, const uint8_t* b, size_t len) const;
    // Descends from the root choosing in each page the first slot whose key satisfies
    // `at_or_after`; ends with the cursor on the first such entry in index order.
    using SlotTest = std::function<bool(const ntx::PageView&, int slot)>;
    bool Descend(const SlotTest& at_or_after);
    // Only builds the path: its last frame may stand past the leaf's last key.
    bool DescendPath(const SlotTest& at_or_after);
    bool SeekPrefix(std::string_view wanted);
    // Path to the leaf slot where (wanted, wanted_recno) belongs.
    bool DescendToInsertPosition(std::string_view wanted, uint32_t wanted_recno);
    // Cursor onto exactly (wanted, wanted_recno); when missing, onto where it would go.
    bool LocateEntry(std::string_view wanted, uint32_t wanted_recno, bool* exact);
    bool Edge(bool first);
    bool Step(bool forward);
    // Re-finds the remembered entry when the path no longer matches the tree.
    bool EnsurePath();
    bool PushLeftmost(uint32_t page);
    bool PushRightmost(uint32_t page);
    bool Push(uint32_t page, int slot);
    bool StandOn(const ntx::PageView& view, int slot);  // the cursor's entry is this one
    bool SettleForward();
    bool SettleBackward();
    void SetEnd();
    bool CountStep(int direction);

    // ntx_update.cpp
    bool Insert(std::string_view new_key, uint32_t new_recno);
    bool Remove(std::string_view old_key, uint32_t old_recno);
    bool InsertIntoPath(uint32_t child, uint32_t item_recno, const uint8_t* item_key);
    bool ReplaceByPredecessor();
    bool Rebalance(size_t depth);
    bool CollapseRoot();

    // ntx_verify.cpp
    bool Verify(const std::function<void(std::string_view, uint32_t)>& visit);
    struct Walk;
    bool VerifyPage(Walk& walk, uint32_t offset, int depth);
    bool VerifyEntry(Walk& walk, const uint8_t* entry_key, uint32_t entry_recno, const std::string& where);
};

}  // namespace store
