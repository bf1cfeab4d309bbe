// Deferred index changes: bulk work (flushing off) queues its key changes and applies them
// together, in key order and under one lock, so that each changed page is written once
// instead of once per key, with one lock and one header write for the whole batch.
#include <algorithm>
#include <cerrno>
#include <cstring>

#include "store/ntx/ntx_tree.h"

namespace store {

bool NtxFile::Impl::Queue(std::string_view new_key, uint32_t new_recno, bool insert) {
    error.clear();
    if (fd < 0) return Fail("index not open");
    if (read_only) return Fail("index opened read-only");
    if (new_key.size() != static_cast<size_t>(KeySize())) return Fail("key size mismatch");
    pending.push_back(PendingChange{std::string(new_key), new_recno, insert});
    pending_bytes += new_key.size() + sizeof(PendingChange);
    return true;
}

bool NtxFile::Impl::ApplyPending() {
    if (pending.empty()) return true;
    std::vector<PendingChange> changes;
    changes.swap(pending);
    pending_bytes = 0;
    // Key order gives the tree walk locality; a stable sort keeps the changes of one entry
    // (added, then removed again) in the order they were made.
    std::stable_sort(changes.begin(), changes.end(), [](const PendingChange& a, const PendingChange& b) {
        return a.key != b.key ? a.key < b.key : a.recno < b.recno;
    });

    Scope scope(*this, Access::kUpdate);
    if (!scope.ok()) return false;
    batching = true;
    head_dirty = batch_write_failed = batch_end_known = false;
    int saved_errno = 0;
    cache.SetWriteback([this, &saved_errno](uint32_t offset, const uint8_t* page) {
        if (!PutPage(offset, page) && !batch_write_failed) {
            batch_write_failed = true;
            saved_errno = errno;
        }
        return !batch_write_failed;
    });
    std::string first_error;
    for (const PendingChange& change : changes) {
        const bool done = change.insert ? Insert(change.key, change.recno) : Remove(change.key, change.recno);
        if (!done && first_error.empty()) first_error = error;
    }
    batching = false;
    cache.SetWriteback({});
    bool written = !batch_write_failed && cache.WriteDirty([this](uint32_t offset, const uint8_t* page) {
        return PutPage(offset, page);
    });
    if (!written && saved_errno == 0) saved_errno = errno;
    written = written && (!head_dirty || PutHead());
    head_dirty = batch_write_failed = false;
    path_valid = false;
    if (!written) {
        cache.Clear();
        return Fail(std::string("cannot write index pages: ") +
                    std::strerror(saved_errno != 0 ? saved_errno : errno));
    }
    if (!first_error.empty()) return Fail(first_error);
    return true;
}

void NtxFile::SetDeferredWrites(bool on) {
    if (!on && impl_->deferred) FlushWrites();
    impl_->deferred = on;
}

size_t NtxFile::QueuedBytes() const { return impl_->pending_bytes; }

void NtxFile::ShiftQueued(uint32_t first, int64_t delta) {
    for (Impl::PendingChange& change : impl_->pending) {
        if (change.recno >= first) change.recno = static_cast<uint32_t>(change.recno + delta);
    }
}

void NtxFile::DropQueued() {
    impl_->pending.clear();
    impl_->pending_bytes = 0;
}

bool NtxFile::FlushWrites() {
    impl_->error.clear();
    return impl_->ApplyPending();
}

}  // namespace store
