#include "store/ntx/ntx_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/trace.h"
#include "store/files/file_io.h"
#include "store/files/file_system.h"
#include "store/ntx/ntx_tree.h"

namespace store {

using ntx::kPageSize;

// ---- Impl: file access -----------------------------------------------------------------

NtxFile::Impl::Scope::Scope(Impl& impl, Access access) {
    impl.error.clear();
    if (access != Access::kRead) {
        lock_.emplace(impl.fd, kNtxLockOffset, 1,
                      access == Access::kUpdate ? LockMode::kExclusive : LockMode::kShared);
        if (!lock_->Held()) {
            impl.Fail(std::string("cannot lock the index: ") + std::strerror(errno));
            return;
        }
    }
    ok_ = impl.RefreshHead();
}

bool NtxFile::Impl::Fail(std::string text) {
    error = std::move(text);
    return false;
}

bool NtxFile::Impl::ReadAt(uint64_t offset, uint8_t* buffer, size_t size) {
    if (offset + size > file_size) return false;
    if (offset + size > mapping.Reserved()) mapping.Cover(fd, file_size);
    if (offset + size <= mapping.Reserved()) {
        mapping.CopyOut(offset, buffer, size);
        return true;
    }
    return PreadAll(fd, buffer, size, offset);
}

bool NtxFile::Impl::RefreshFileSize() {
    struct stat st;
    if (Files().Fstat(fd, &st) != 0)
        return Fail(std::string("cannot stat the index: ") + std::strerror(errno));
    file_size = static_cast<uint64_t>(st.st_size);
    return true;
}

bool NtxFile::Impl::RefreshHead() {
    if (file_size == 0 && !RefreshFileSize()) return false;
    uint8_t bytes[ntx::kHeadSize];
    if (!ReadAt(0, bytes, sizeof bytes)) return Fail("cannot read the index header");
    const ntx::Head head = ntx::DecodeHead(bytes);
    if (head.version != header.head.version || head.root != header.head.root ||
        head.signature != header.head.signature) {
        // Another handle changed the tree: nothing cached may be trusted any more.
        cache.Clear();
        path_valid = false;
        header.head = head;
        if (!RefreshFileSize()) return false;
    }
    if (head.root == 0 || head.root % kPageSize != 0 || uint64_t{head.root} + kPageSize > file_size) {
        return Fail("index root page out of place");
    }
    return true;
}

uint8_t* NtxFile::Impl::Load(uint32_t offset) {
    if (uint8_t* cached = cache.Find(offset)) return cached;
    if (batching && batch_write_failed) {
        // A changed page that made room could not be written: what the file holds there is stale.
        Fail("a changed index page could not be written");
        return nullptr;
    }
    // A page beyond the size last seen may have been appended by another writer since (while
    // batching we hold the lock, and the size counts pages not yet written).
    if (uint64_t{offset} + kPageSize > file_size && !batching && !RefreshFileSize()) return nullptr;
    if (offset == 0 || offset % kPageSize != 0 || uint64_t{offset} + kPageSize > file_size) {
        Fail("index page pointer out of place");
        return nullptr;
    }
    uint8_t* page = cache.Insert(offset);
    std::string why;
    if (!ReadAt(offset, page, kPageSize)) {
        why = "cannot read index page";
    } else if (!ntx::ValidatePage(page, geometry(), file_size, &why)) {
        why = "corrupt index page at " + std::to_string(offset) + ": " + why;
    }
    if (!why.empty()) {
        cache.Erase(offset);
        Fail(why);
        return nullptr;
    }
    return page;
}

bool NtxFile::Impl::PutPage(uint32_t offset, const uint8_t* page) {
    return PwriteAll(fd, page, kPageSize, offset);
}

bool NtxFile::Impl::WritePage(uint32_t offset) {
    const uint8_t* page = cache.Find(offset);
    if (page != nullptr && batching) {
        cache.MarkDirty(offset);
        if (offset + uint64_t{kPageSize} > file_size) file_size = offset + uint64_t{kPageSize};
        return true;
    }
    if (page == nullptr || !PutPage(offset, page)) {
        batch_write_failed = batching;  // the batch's other changed pages went with the cache
        cache.Clear();
        path_valid = false;
        return Fail(std::string("cannot write index page: ") + std::strerror(errno));
    }
    if (offset + uint64_t{kPageSize} > file_size) file_size = offset + uint64_t{kPageSize};
    return true;
}

uint8_t* NtxFile::Impl::AllocatePage(uint32_t* offset) {
    // New pages go at the end of the file; pages other writers listed as free are never
    // reused, since where such a list keeps its links is not agreed on. The caller fills the
    // page and writes it before allocating another, so the file grows by whole pages as they
    // are written. The end is looked up under the update lock, whatever other writers
    // appended; a batch looks it up once and counts its own pages since.
    if (!(batching && batch_end_known) && !RefreshFileSize()) return nullptr;
    batch_end_known = batching;
    const uint64_t end = (file_size + kPageSize - 1) / kPageSize * kPageSize;
    if (end + kPageSize > UINT32_MAX) {
        Fail("index file full");
        return nullptr;
    }
    *offset = static_cast<uint32_t>(end);
    uint8_t* page = cache.Insert(*offset);
    ntx::PageView(page, geometry()).Init();
    return page;
}

bool NtxFile::Impl::WriteHead() {
    header.head.version = static_cast<uint16_t>(header.head.version + 1);
    if (batching) {
        head_dirty = true;
        return true;
    }
    return PutHead();
}

bool NtxFile::Impl::PutHead() {
    uint8_t bytes[ntx::kHeadSize];
    ntx::EncodeHead(header.head, bytes);
    if (!PwriteAll(fd, bytes, sizeof bytes, 0)) return Fail("cannot write the index header");
    return true;
}

// ---- NtxFile ----------------------------------------------------------------------------

NtxFile::NtxFile() : impl_(std::make_unique<Impl>()) {}

NtxFile::~NtxFile() { Close(); }

bool NtxFile::Open(const std::string& host_path, bool read_only) {
    Close();
    Impl& s = *impl_;
    s.error.clear();
    s.fd = Files().Open(host_path.c_str(), (read_only ? O_RDONLY : O_RDWR) | O_CLOEXEC, 0);
    if (s.fd < 0) return s.Fail("cannot open " + host_path + ": " + std::strerror(errno));
    s.read_only = read_only;
    s.file_path = host_path;
    uint8_t page[kPageSize];
    std::string why;
    if (!PreadAll(s.fd, page, kPageSize, 0)) {
        why = "truncated index header";
    } else if (ntx::DecodeHeader(page, &s.header, &why)) {
        // The first operation reads the head again and finds the tree from there.
        s.file_size = 0;
        // Under the shared lock: a writer in the middle of an update (a new root whose pages
        // are still being appended) is not taken for damage.
        Impl::Scope scope(s, Impl::Access::kCheck);
        // The root page at least must be a page: an index damaged there is refused at once.
        if (scope.ok() && s.Load(s.header.head.root) != nullptr) return true;
        why = s.error;
    }
    Close();
    return s.Fail(host_path + ": " + why);
}

void NtxFile::Close() {
    Impl& s = *impl_;
    if (s.fd >= 0 && !s.ApplyPending()) {
        platform::Trace("\nNtxFile: changes lost on closing: %s", s.error.c_str());
    }
    s.pending.clear();
    s.pending_bytes = 0;
    s.deferred = false;
    s.mapping.Release();
    if (s.fd >= 0) Files().Close(s.fd);
    s.fd = -1;
    s.cache.Clear();
    s.file_size = 0;
    s.SetEnd();
}

bool NtxFile::IsOpen() const { return impl_->fd >= 0; }

bool NtxFile::Replaced() const {
    struct stat st;
    return impl_->fd >= 0 && Files().Fstat(impl_->fd, &st) == 0 && st.st_nlink == 0;
}

const std::string& NtxFile::Path() const { return impl_->file_path; }

bool NtxFile::Sync() {
    Impl& s = *impl_;
    if (s.fd < 0) return false;
    if (!s.ApplyPending()) return false;
    if (!s.read_only && Files().Fsync(s.fd) != 0)
        return s.Fail(std::string("cannot sync the index: ") + std::strerror(errno));
    return true;
}

const std::string& NtxFile::Expression() const { return impl_->header.expression; }
const std::string& NtxFile::ForExpression() const { return impl_->header.for_expression; }
int NtxFile::KeySize() const { return impl_->header.geometry.key_size; }
int NtxFile::KeyDecimals() const { return impl_->header.key_decimals; }
bool NtxFile::Unique() const { return impl_->header.unique; }
bool NtxFile::Descending() const { return impl_->header.descending; }

bool NtxFile::Impl::Run(Access access, const std::string_view* whole_key,
                        const std::function<bool()>& operation) {
    if (fd < 0) return Fail("index not open");
    if (access == Access::kUpdate && read_only) return Fail("index opened read-only");
    if (whole_key != nullptr && whole_key->size() != static_cast<size_t>(KeySize())) {
        return Fail("key size mismatch");
    }
    if (!pending.empty() && !ApplyPending()) return false;
    Scope scope(*this, access);
    return scope.ok() && operation();
}

bool NtxFile::First() {
    return impl_->Run(Impl::Access::kRead, nullptr, [this] { return impl_->Edge(true); });
}

bool NtxFile::Last() {
    return impl_->Run(Impl::Access::kRead, nullptr, [this] { return impl_->Edge(false); });
}

bool NtxFile::Next() {
    return impl_->Run(Impl::Access::kRead, nullptr, [this] { return impl_->Step(true); });
}

bool NtxFile::Prev() {
    return impl_->Run(Impl::Access::kRead, nullptr, [this] { return impl_->Step(false); });
}

bool NtxFile::Seek(std::string_view key) {
    return impl_->Run(Impl::Access::kRead, nullptr, [&] {
        const std::string_view wanted = key.substr(0, static_cast<size_t>(impl_->KeySize()));
        return impl_->SeekPrefix(wanted) && impl_->on_entry &&
               impl_->key.compare(0, wanted.size(), wanted) == 0;
    });
}

bool NtxFile::SeekEntry(std::string_view key, uint32_t recno) {
    return impl_->Run(Impl::Access::kRead, &key, [&] {
        bool exact = false;
        return impl_->LocateEntry(key, recno, &exact) && exact;
    });
}

bool NtxFile::AtEnd() const { return !impl_->on_entry; }

std::string_view NtxFile::CurrentKey() const {
    return impl_->on_entry ? std::string_view(impl_->key) : std::string_view();
}

uint32_t NtxFile::CurrentRecno() const { return impl_->on_entry ? impl_->recno : 0; }

bool NtxFile::Insert(std::string_view key, uint32_t recno) {
    if (impl_->deferred) return impl_->Queue(key, recno, true);
    return impl_->Run(Impl::Access::kUpdate, &key, [&] { return impl_->Insert(key, recno); });
}

bool NtxFile::Remove(std::string_view key, uint32_t recno) {
    if (impl_->deferred) return impl_->Queue(key, recno, false);
    return impl_->Run(Impl::Access::kUpdate, &key, [&] { return impl_->Remove(key, recno); });
}

bool NtxFile::Verify(const std::function<void(std::string_view, uint32_t)>& visit) {
    return impl_->Run(Impl::Access::kCheck, nullptr, [&] { return impl_->Verify(visit); });
}

bool NtxFile::Verify(std::vector<NtxEntry>* entries) {
    entries->clear();
    return Verify([entries](std::string_view key, uint32_t recno) {
        entries->push_back(NtxEntry{std::string(key), recno});
    });
}

const std::string& NtxFile::Error() const { return impl_->error; }

}  // namespace store
