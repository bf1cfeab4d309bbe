#include "output/xml_document_append.h"

#include <sys/stat.h>
#include <unistd.h>

#include <optional>

#include "store/files/file_io.h"
#include "store/files/file_system.h"
#include "store/files/record_lock.h"

namespace {

constexpr size_t kChunk = 4096;

bool ReadAt(int fd, std::string& out, size_t size, off_t offset) {
    out.resize(size);
    return store::PreadAll(fd, out.data(), size, static_cast<uint64_t>(offset));
}

bool WriteAt(int fd, const std::string& text, off_t offset) {
    return store::PwriteAll(fd, text.data(), text.size(), static_cast<uint64_t>(offset));
}

// Offset of the last "<" of the file, or nullopt when it holds none (or cannot be read).
std::optional<off_t> LastTagStart(int fd, off_t size) {
    std::string chunk;
    for (off_t end = size; end > 0;) {
        const off_t start = end > static_cast<off_t>(kChunk) ? end - kChunk : 0;
        if (!ReadAt(fd, chunk, end - start, start)) return std::nullopt;
        const size_t at = chunk.rfind('<');
        if (at != std::string::npos) return start + static_cast<off_t>(at);
        end = start;
    }
    return std::nullopt;
}

bool IsBlank(const std::string& text) { return text.find_first_not_of(" \t\r\n") == std::string::npos; }

// Where `closingTag` starts when the file ends with it (and white space only), or with the start
// of it that a crash left while writing it (when `cutShort` is given, which then tells which).
std::optional<off_t> ClosingTagOffset(int fd, off_t size, const std::string& closingTag, bool* cutShort) {
    const std::optional<off_t> last = LastTagStart(fd, size);
    if (!last) return std::nullopt;
    std::string tail;
    if (!ReadAt(fd, tail, size - *last, *last)) return std::nullopt;
    const bool whole =
        tail.compare(0, closingTag.size(), closingTag) == 0 && IsBlank(tail.substr(closingTag.size()));
    // Cut short: more of the tag than "</" (which any closing tag starts with), on a line of its
    // own as the tag is written after the last record.
    std::string before;
    const bool cut = cutShort != nullptr && tail.size() > 2 && tail.size() < closingTag.size() &&
                     closingTag.compare(0, tail.size(), tail) == 0 && *last > 0 &&
                     ReadAt(fd, before, 1, *last - 1) && before == "\n";
    if (!whole && !cut) return std::nullopt;
    if (cutShort != nullptr) *cutShort = cut;
    return last;
}

}  // namespace

bool AppendBeforeClosingTag(int fd, const std::string& head, const std::string& body,
                            const std::string& closingTag) {
    store::ScopedRangeLock lock(fd, kDocumentLockOffset, 1, store::LockMode::kExclusive);
    if (!lock.Held()) return false;
    struct stat st;
    if (store::Files().Fstat(fd, &st) != 0) return false;
    const off_t size = st.st_size;

    off_t at = size;
    bool cutShort = false;
    std::string text = body + closingTag;
    if (size == 0) {
        text = head + text;
    } else if (const std::optional<off_t> closing = ClosingTagOffset(fd, size, closingTag, &cutShort)) {
        // Already closed, nothing to add; a tag cut short is written whole again.
        if (body.empty() && !cutShort) return true;
        at = *closing;
    }

    // What the new text overwrites, to put back when it cannot be written whole.
    std::string replaced;
    if (at < size && !ReadAt(fd, replaced, size - at, at)) return false;
    if (WriteAt(fd, text, at) && store::Files().Fsync(fd) == 0) return true;
    WriteAt(fd, replaced, at);
    if (::ftruncate(fd, size) == 0) store::Files().Fsync(fd);
    return false;
}

DocumentEnd EndOfDocument(int fd, const std::string& closingTag, const std::string& recordClosingTag) {
    struct stat st;
    if (store::Files().Fstat(fd, &st) != 0) return DocumentEnd::kUnreadable;
    if (st.st_size == 0) return DocumentEnd::kEmpty;
    bool cutShort = false;
    if (ClosingTagOffset(fd, st.st_size, closingTag, &cutShort))
        return cutShort ? DocumentEnd::kClosingTagCut : DocumentEnd::kClosed;
    if (ClosingTagOffset(fd, st.st_size, recordClosingTag, nullptr)) return DocumentEnd::kAfterRecord;
    return DocumentEnd::kCut;
}
