/*
 * Builds a complete index file from keys fed in any order. Add checks each key's size and passes
 * it, with its record number, to a KeySorter. FinishBeside seals the sorter, creates a locked
 * scratch file beside the target, streams the sorted pairs into a TreeWriter, writes the header
 * page at offset 0 last and syncs the file. Finish then renames the scratch file over the target
 * and syncs the directory, while TakeFile lets a caller keep the finished scratch file instead.
 * The first error is kept in Impl::error and makes every later Add or finish fail.
 */
#include "store/ntx/ntx_builder.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "store/files/file_io.h"
#include "store/files/file_system.h"
#include "store/ntx/ntx_format.h"
#include "store/ntx/ntx_key_sorter.h"
#include "store/ntx/ntx_tree_writer.h"

namespace store {

namespace {

// An empty result means the spec is usable; Impl stores the result as its first error, so a bad
// spec makes the first Add fail.
std::string CheckSpec(const NtxKeySpec& spec) {
    if (ntx::MaxItemsForKeySize(spec.key_size) == 0) return "key size out of range";
    // The decimals may equal the key size but not exceed it.
    if (spec.key_decimals < 0 || spec.key_decimals > spec.key_size) return "key decimals out of range";
    if (spec.expression.empty() || spec.expression.size() > ntx::kMaxExpressionLength ||
        spec.expression.find('\0') != std::string::npos) {
        return "key expression empty or too long";
    }
    if (spec.for_expression.size() > ntx::kMaxExpressionLength ||
        spec.for_expression.find('\0') != std::string::npos) {
        return "FOR expression too long";
    }
    return "";
}

ntx::Header MakeHeader(const NtxKeySpec& spec) {
    ntx::Header header;
    // The signature carries the extra flag only when a FOR condition is given.
    header.head.signature = ntx::kSignature | (spec.for_expression.empty() ? 0 : ntx::kForConditionFlag);
    header.head.version = 1;
    ntx::Geometry& g = header.geometry;
    g.key_size = spec.key_size;
    // Each item is the key plus 8 bytes, and half is max_items / 2, e.g. 7 for 15 items.
    g.item_size = spec.key_size + 8;
    g.max_items = ntx::MaxItemsForKeySize(spec.key_size);
    g.half = g.max_items / 2;
    header.key_decimals = spec.key_decimals;
    header.expression = spec.expression;
    header.for_expression = spec.for_expression;
    header.unique = spec.unique;
    header.descending = spec.descending;
    return header;
}

}  // namespace

struct NtxBuilder::Impl {
    // Members are set in declaration order, so header and sorter read spec after it has been moved
    // in; the sorter is built even when CheckSpec rejects the spec.
    Impl(std::string target, NtxKeySpec key_spec, size_t memory_budget)
        : path(std::move(target)),
          spec(std::move(key_spec)),
          header(MakeHeader(spec)),
          sorter(spec.key_size, spec.descending, memory_budget, path),
          error(CheckSpec(spec)) {}

    bool WriteIndex(int fd);

    std::string path;
    NtxKeySpec spec;
    ntx::Header header;
    ntx::KeySorter sorter;
    std::string error;
    uint64_t count = 0;
    bool finished = false;
    // The scratch file written by FinishBeside; empty before that and after Finish releases it.
    SideFile file;
};

bool NtxBuilder::Impl::WriteIndex(int fd) {
    ntx::TreeWriter writer(fd, header.geometry);
    const uint8_t* key = nullptr;
    std::string previous;  // the sorter's key buffers do not outlive the next pair
    uint32_t recno = 0;
    while (sorter.Next(&key, &recno)) {
        // Equal keys arrive in record order: a unique index keeps the first record of each.
        const std::string_view current(reinterpret_cast<const char*>(key), spec.key_size);
        // previous is empty only before the first key; after that it holds the last key kept, so
        // each further equal key is skipped.
        if (spec.unique && !previous.empty() && previous == current) continue;
        if (!writer.Add(key, recno)) {
            error = writer.error();
            return false;
        }
        if (spec.unique) previous.assign(current);
    }
    // Next returns false both at the end and on a failure; the sorter's error tells the two apart.
    if (!sorter.error().empty()) {
        error = sorter.error();
        return false;
    }
    // Finish supplies the root, which goes into the header.
    if (!writer.Finish(&header.head.root)) {
        error = writer.error();
        return false;
    }
    uint8_t page[ntx::kPageSize];
    ntx::EncodeHeader(header, page);
    // The header is written last, once the root is known.
    if (!PwriteAll(fd, page, sizeof page, 0)) {
        error = std::string("cannot write the index header: ") + std::strerror(errno);
        return false;
    }
    return true;
}

NtxBuilder::NtxBuilder(std::string host_path, NtxKeySpec spec, size_t memory_budget)
    : impl_(std::make_unique<Impl>(std::move(host_path), std::move(spec), memory_budget)) {}

NtxBuilder::~NtxBuilder() = default;

// A hint only; the count is cast to size_t.
void NtxBuilder::Reserve(uint64_t expected) { impl_->sorter.Reserve(static_cast<size_t>(expected)); }

bool NtxBuilder::Add(std::string_view key, uint32_t recno) {
    Impl& s = *impl_;
    // An Add after a failure, or after finishing, is refused without changing the error.
    if (!s.error.empty() || s.finished) return false;
    if (key.size() != static_cast<size_t>(s.spec.key_size)) {
        s.error = "key size mismatch";
        return false;
    }
    if (!s.sorter.Add(reinterpret_cast<const uint8_t*>(key.data()), recno)) {
        s.error = s.sorter.error();
        return false;
    }
    ++s.count;
    return true;
}

bool NtxBuilder::FinishBeside() {
    Impl& s = *impl_;
    if (!s.error.empty()) return false;
    if (s.finished) {
        s.error = "index already written";
        return false;
    }
    // Marked finished before any step, so a failed finish cannot be retried; a second call with no
    // error reports "already written".
    s.finished = true;
    if (!s.sorter.Seal()) {
        s.error = s.sorter.error();
        return false;
    }
    if (!s.file.Create(s.path, kScratchKind, &s.error)) return false;
    if (!s.WriteIndex(s.file.fd())) {
        // Remove deletes the partly written scratch file, and the target is not touched.
        s.file.Remove();
        return false;
    }
    if (Files().Fsync(s.file.fd()) != 0) {
        s.error = std::string("cannot write the index: ") + std::strerror(errno);
        s.file.Remove();
        return false;
    }
    return true;
}

bool NtxBuilder::Finish() {
    Impl& s = *impl_;
    if (!FinishBeside()) return false;
    // rename replaces the target in one step; on failure the scratch file is deleted and the old
    // target stays.
    if (Files().Rename(s.file.path().c_str(), s.path.c_str()) != 0) {
        s.error = "cannot replace " + s.path + ": " + std::strerror(errno);
        s.file.Remove();
        return false;
    }
    s.file.MovedTo(s.path);
    // Release keeps the file now at s.path and drops its lock.
    s.file.Release();
    // A failure here is reported even though the new index is already in place.
    if (!SyncDirectoryOf(s.path)) {
        s.error = "cannot sync the directory of " + s.path + ": " + std::strerror(errno);
        return false;
    }
    return true;
}

// Moves the scratch file out after FinishBeside, so this builder's destructor no longer deletes it
// and the caller becomes its owner.
SideFile NtxBuilder::TakeFile() { return std::move(impl_->file); }

// Counts every accepted Add, including duplicates that a unique index drops.
uint64_t NtxBuilder::EntryCount() const { return impl_->count; }

const std::string& NtxBuilder::Error() const { return impl_->error; }

}  // namespace store
