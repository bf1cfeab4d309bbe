/*
 * Collects (key, record number) pairs into chunks of entries that carry an eight-byte sort prefix.
 * Each full chunk is radix-sorted and written to an unlinked run file, and the runs and the last
 * in-memory chunk are then merged through a heap of sources. Add feeds chunks until Seal. Compact
 * reuses the same Next merge to fold kMaxOpenRuns runs into one, then resets the merge state. Keys
 * of at most eight bytes live only in their prefix and are rebuilt from it whenever they are
 * written or read back.
 */
#include "store/ntx/ntx_key_sorter.h"

#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <utility>

#include "store/files/file_io.h"
#include "store/ntx/ntx_format.h"
#include "store/ntx/ntx_temp_file.h"

namespace store::ntx {

namespace {

// Once this many run files are open, Spill merges them all into one, so the number of open
// descriptors stays bounded.
constexpr size_t kMaxOpenRuns = 64;
// This is the size of each run's read buffer and the point at which the write buffer is flushed.
constexpr size_t kRunBufferBytes = size_t{64} << 10;
constexpr size_t kPrefixBytes = 8;

// The first eight of `size` bytes, big-endian, zero beyond them.
uint64_t Prefix(const uint8_t* bytes, size_t size) {
    uint64_t prefix = 0;
    // Packs the bytes big-endian so that comparing prefixes as integers matches memcmp order: a
    // 2-byte key {0x12, 0x34} gives 0x1234000000000000.
    for (size_t i = 0; i < kPrefixBytes; ++i) prefix = (prefix << 8) | (i < size ? bytes[i] : 0);
    return prefix;
}

// Keys of up to eight bytes are not kept apart: they are whole in their sort prefix.
void KeyFromPrefix(uint64_t prefix, bool descending, uint8_t* key) {
    // Undoes the inversion Add applied for a descending index. It always writes eight bytes, so
    // `key` must hold eight even for shorter keys; their extra bytes are the zero padding.
    if (descending) prefix = ~prefix;
    for (size_t i = 0; i < kPrefixBytes; ++i) key[i] = static_cast<uint8_t>(prefix >> (56 - 8 * i));
}

}  // namespace

// A sorted stream of pairs: the last in-memory chunk, or a run file.
class KeySorter::Source {
  public:
    virtual ~Source() = default;
    virtual bool Valid() const = 0;
    virtual const uint8_t* Key() const = 0;
    virtual uint32_t Recno() const = 0;
    virtual bool Advance() = 0;  // false on a read error
};

namespace {

class MemorySource : public KeySorter::Source {
  public:
    using Item = KeySorter::Entry;
    // Keys of up to 8 bytes are whole in their prefix: `keys` is empty then.
    MemorySource(std::vector<uint8_t> keys, std::vector<Item> items, int key_size, bool descending)
        : keys_(std::move(keys)), items_(std::move(items)), key_size_(key_size), descending_(descending) {
        Decode();
    }

    bool Valid() const override { return at_ < items_.size(); }
    const uint8_t* Key() const override {
        // A short key is rebuilt into prefix_key_ on every Advance, so the pointer handed out is
        // only good until the next Advance. Long keys are found through the entry's original chunk
        // index, which the sort leaves untouched.
        return key_size_ <= 8 ? prefix_key_ : keys_.data() + size_t{items_[at_].index} * key_size_;
    }
    uint32_t Recno() const override { return items_[at_].recno; }
    bool Advance() override {
        ++at_;
        Decode();
        return true;
    }

  private:
    void Decode() {
        if (key_size_ <= 8 && Valid()) KeyFromPrefix(items_[at_].prefix, descending_, prefix_key_);
    }

    std::vector<uint8_t> keys_;
    std::vector<Item> items_;
    int key_size_;
    bool descending_;
    size_t at_ = 0;
    uint8_t prefix_key_[8] = {};
};

// Records of key bytes plus a little-endian record number, read back in large blocks.
class RunSource : public KeySorter::Source {
  public:
    // The buffer holds a whole number of records, at least one. With a 10-byte key a record is 14
    // bytes, so the buffer takes 4681 records, 65534 bytes.
    RunSource(int fd, uint64_t records, int key_size)
        : fd_(fd),
          remaining_(records),
          record_size_(key_size + 4),
          buffer_(std::max<size_t>(1, kRunBufferBytes / record_size_) * record_size_) {}
    // The source owns the descriptor, and since the run file is already unlinked it disappears
    // when the descriptor closes.
    ~RunSource() override { ::close(fd_); }

    bool Load() { return Refill(); }
    bool Valid() const override { return valid_; }
    const uint8_t* Key() const override { return buffer_.data() + at_; }
    uint32_t Recno() const override { return Load32(buffer_.data() + at_ + record_size_ - 4); }
    bool Advance() override {
        at_ += record_size_;
        // When the buffer is used up, Refill reads the next block. With no records remaining,
        // filled_ becomes 0 and the source turns invalid.
        return at_ < filled_ || Refill();
    }

  private:
    bool Refill() {
        at_ = 0;
        // Reads at most what remains of the run, so the last block may be short. offset_ starts at
        // 0, so a fresh run is read from its first record.
        filled_ = static_cast<size_t>(std::min<uint64_t>(remaining_ * record_size_, buffer_.size()));
        valid_ = filled_ > 0;
        if (!PreadAll(fd_, buffer_.data(), filled_, offset_)) {
            valid_ = false;
            return false;
        }
        offset_ += filled_;
        remaining_ -= filled_ / record_size_;
        return true;
    }

    int fd_;
    uint64_t remaining_;
    size_t record_size_;
    std::vector<uint8_t> buffer_;
    uint64_t offset_ = 0;
    size_t at_ = 0;
    size_t filled_ = 0;
    bool valid_ = false;
};

class RunWriter {
  public:
    RunWriter(int fd, int key_size) : fd_(fd), key_size_(key_size) { buffer_.reserve(kRunBufferBytes); }

    bool Write(const uint8_t* key, uint32_t recno) {
        buffer_.insert(buffer_.end(), key, key + key_size_);
        uint8_t number[4];
        Store32(number, recno);
        buffer_.insert(buffer_.end(), number, number + 4);
        ++records_;
        // The buffer is written out once it reaches kRunBufferBytes; the caller's final Flush
        // writes whatever is left.
        return buffer_.size() < kRunBufferBytes || Flush();
    }

    bool Flush() {
        size_t done = 0;
        // Partial writes are continued and interrupted calls retried, while any other error or a
        // zero-byte write counts as failure.
        while (done < buffer_.size()) {
            const ssize_t n = ::write(fd_, buffer_.data() + done, buffer_.size() - done);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) return false;
            done += static_cast<size_t>(n);
        }
        buffer_.clear();
        return true;
    }

    uint64_t records() const { return records_; }

  private:
    int fd_;
    int key_size_;
    std::vector<uint8_t> buffer_;
    uint64_t records_ = 0;
};

}  // namespace

// Each chunk holds at least 16 pairs however small the budget. With a 16-byte Entry and a 10-byte
// key, a pair costs 2*16+10 = 42 bytes, so 64 MiB holds 1,597,830 pairs.
KeySorter::KeySorter(int key_size, bool descending, size_t memory_budget, std::string spill_prefix)
    : key_size_(key_size),
      descending_(descending),
      max_entries_(std::max<size_t>(16, memory_budget / BytesPerPair(key_size))),
      spill_prefix_(std::move(spill_prefix)) {}

// A pair costs its entry twice (the radix sort scatters into a second array) plus its key
// bytes when the key does not fit the entry's prefix.
size_t KeySorter::BytesPerPair(int key_size) {
    return 2 * sizeof(Entry) + (static_cast<size_t>(key_size) > kPrefixBytes ? key_size : 0);
}

bool KeySorter::KeysApart() const { return static_cast<size_t>(key_size_) > kPrefixBytes; }

KeySorter::~KeySorter() = default;

bool KeySorter::Less(const uint8_t* a, uint32_t recno_a, const uint8_t* b, uint32_t recno_b) const {
    int order = std::memcmp(a, b, key_size_);
    if (descending_) order = -order;
    // Ties on the key fall to ascending record number in both directions, matching the radix sort,
    // which never inverts record numbers.
    return order < 0 || (order == 0 && recno_a < recno_b);
}

void KeySorter::Reserve(size_t expected) {
    // A chunk never grows past max_entries_, so reserving more would only waste memory.
    const size_t entries = std::min(expected, max_entries_);
    entries_.reserve(entries);
    if (KeysApart()) keys_.reserve(entries * static_cast<size_t>(key_size_));
}

bool KeySorter::Add(const uint8_t* key, uint32_t recno) {
    if (sealed_) return false;
    uint64_t prefix = Prefix(key, static_cast<size_t>(key_size_));
    // Inverting the prefix lets the same ascending radix sort produce a descending order.
    if (descending_) prefix = ~prefix;
    if (!entries_.empty() && recno < entries_.back().recno) recno_ordered_ = false;
    // index is the pair's arrival position and locates its bytes in keys_ after the entries have
    // been permuted.
    entries_.push_back(Entry{prefix, recno, static_cast<uint32_t>(entries_.size())});
    if (KeysApart()) keys_.insert(keys_.end(), key, key + key_size_);
    // A full chunk is spilled at once; a false return carries Spill's failure, with the reason in
    // error_.
    return entries_.size() < max_entries_ || Spill();
}

// Least-significant-digit radix sort on the record number (unless pairs arrived in record
// order, as a table scan delivers them) and then on eight key bytes: linear time, and the
// output is read in order without chasing keys around memory. Longer keys are finished by a
// comparison sort within each run of equal prefixes.
void KeySorter::SortChunk() {
    const size_t n = entries_.size();
    if (n < 2) return;
    const size_t size = static_cast<size_t>(key_size_);
    // Long keys often begin alike (a name's fixed words): the eight bytes after the head all
    // keys of the chunk share decide far more than the first eight, leaving few ties.
    const size_t skip = KeysApart() ? std::min(SharedHeadLength(), size - kPrefixBytes) : 0;
    // With 20-byte keys that all begin with the same 5 bytes, skip is 5, the prefix covers bytes 5
    // to 12 and the comparison sort sees bytes 13 to 19. Capping skip at size - 8 keeps the prefix
    // inside the key. Skipping keeps the order because the skipped bytes are equal in every key of
    // the chunk.
    if (skip > 0) {
        for (Entry& entry : entries_) {
            entry.prefix = Prefix(keys_.data() + entry.index * size + skip, kPrefixBytes);
            if (descending_) entry.prefix = ~entry.prefix;
        }
    }
    // Digits 0 to 7 are the prefix bytes from least significant up, and digits 8 to 11 are the
    // record number's bytes.
    constexpr int kDigits = kPrefixBytes + 4;
    // One pass counts every digit position; positions with a single value need no pass.
    std::vector<std::array<uint32_t, 256>> counts(kDigits);
    for (auto& histogram : counts) histogram.fill(0);
    for (const Entry& entry : entries_) {
        for (size_t d = 0; d < kPrefixBytes; ++d) ++counts[d][(entry.prefix >> (8 * d)) & 0xFF];
        for (size_t d = 0; d < 4; ++d) ++counts[kPrefixBytes + d][(entry.recno >> (8 * d)) & 0xFF];
    }
    scratch_.resize(n);
    const auto pass = [&](size_t digit, auto value) {
        std::array<uint32_t, 256>& histogram = counts[digit];
        if (std::count(histogram.begin(), histogram.end(), 0u) == 255) return;
        uint32_t total = 0;
        // Turns counts into starting positions: counts {2, 0, 3} become {0, 2, 2}. The histograms
        // counted up front stay valid because each pass only permutes entries.
        for (uint32_t& count : histogram) total += std::exchange(count, total);
        // Scattering in current order keeps each pass stable, which least-significant-digit radix
        // sorting needs to preserve what earlier passes ordered.
        for (const Entry& entry : entries_) scratch_[histogram[value(entry)]++] = entry;
        entries_.swap(scratch_);
    };
    // The record-number passes run first as the least significant digits. When pairs came in
    // record order, the chunk is already in that order and the stable key passes keep it.
    if (!recno_ordered_) {
        for (size_t d = 0; d < 4; ++d) {
            pass(kPrefixBytes + d, [d](const Entry& e) { return (e.recno >> (8 * d)) & 0xFF; });
        }
    }
    for (size_t d = 0; d < kPrefixBytes; ++d) {
        pass(d, [d](const Entry& e) { return static_cast<uint32_t>((e.prefix >> (8 * d)) & 0xFF); });
    }
    const size_t tail = skip + kPrefixBytes;
    // There is nothing past the prefix to compare when keys have at most eight bytes or skip has
    // reached size - 8.
    if (tail >= size) return;
    const uint8_t* keys = keys_.data();
    const bool descending = descending_;
    const auto tail_less = [=](const Entry& a, const Entry& b) {
        int order = std::memcmp(keys + a.index * size + tail, keys + b.index * size + tail, size - tail);
        if (descending) order = -order;
        return order != 0 ? order < 0 : a.recno < b.recno;
    };
    // After the radix passes, equal prefixes are adjacent, so each group of them is sorted on the
    // remaining bytes.
    for (size_t begin = 0; begin < n;) {
        size_t end = begin + 1;
        while (end < n && entries_[end].prefix == entries_[begin].prefix) ++end;
        if (end - begin > 1) std::sort(entries_.begin() + begin, entries_.begin() + end, tail_less);
        begin = end;
    }
}

size_t KeySorter::SharedHeadLength() const {
    const size_t size = static_cast<size_t>(key_size_);
    const uint8_t* first = keys_.data();
    size_t shared = size;
    // Narrows the common head against the first key, one key at a time, and stops once it reaches
    // zero; a single key shares all its bytes.
    for (size_t at = size; shared > 0 && at < keys_.size(); at += size) {
        shared = static_cast<size_t>(std::mismatch(first, first + shared, first + at).first - first);
    }
    return shared;
}

int KeySorter::CreateRunFile() {
    std::string name;
    const int fd = CreateTempFileBeside(spill_prefix_, "run", &name);
    if (fd < 0) {
        error_ = "cannot create a sort run beside " + spill_prefix_ + ": " + std::strerror(errno);
        return -1;
    }
    // Unlinked at once: the run lives as long as its descriptor, even if we crash.
    ::unlink(name.c_str());
    return fd;
}

bool KeySorter::Spill() {
    SortChunk();
    const int fd = CreateRunFile();
    if (fd < 0) return false;
    // The source is made before writing because the record count is already known, so it owns and
    // closes the descriptor on every path below.
    auto source = std::make_unique<RunSource>(fd, entries_.size(), key_size_);
    RunWriter writer(fd, key_size_);
    uint8_t short_key[kPrefixBytes];
    for (const Entry& entry : entries_) {
        const uint8_t* key = short_key;
        if (KeysApart()) {
            key = keys_.data() + size_t{entry.index} * key_size_;
        } else {
            // Short keys are rebuilt from the prefix; skip is 0 for them, so the prefix still
            // holds the key's leading bytes.
            KeyFromPrefix(entry.prefix, descending_, short_key);
        }
        if (!writer.Write(key, entry.recno)) break;
    }
    if (!writer.Flush() || !source->Load()) {
        error_ = "cannot write a sort run: " + std::string(std::strerror(errno));
        return false;
    }
    // The chunk's memory is reused. The next chunk starts with no pairs and so counts as being in
    // record order.
    sources_.push_back(std::move(source));
    entries_.clear();
    keys_.clear();
    recno_ordered_ = true;
    return sources_.size() < kMaxOpenRuns || Compact();
}

bool KeySorter::Compact() {
    const int fd = CreateRunFile();
    if (fd < 0) return false;
    RunWriter writer(fd, key_size_);
    const uint8_t* key = nullptr;
    uint32_t recno = 0;
    // Next merges the current runs as it would for the final output. Only run sources exist here,
    // because the in-memory chunk joins only at Seal.
    bool written = true;
    while (written && Next(&key, &recno)) written = writer.Write(key, recno);
    // Built before the checks so that its destructor closes the descriptor if any step has failed.
    auto merged = std::make_unique<RunSource>(fd, writer.records(), key_size_);
    if (!written || !error_.empty() || !writer.Flush() || !merged->Load()) {
        if (error_.empty()) error_ = "cannot write a sort run: " + std::string(std::strerror(errno));
        return false;
    }
    // Dropping the old sources closes their descriptors, and with started_ reset the next call to
    // Next builds a fresh heap over the merged run.
    sources_.clear();
    sources_.push_back(std::move(merged));
    heap_.clear();
    started_ = false;
    return true;
}

bool KeySorter::Seal() {
    // A repeated Seal changes nothing and reports whether an earlier step failed.
    if (sealed_) return error_.empty();
    sealed_ = true;
    SortChunk();
    // The radix scratch array is not needed once the last chunk is sorted, so its memory is
    // released.
    scratch_ = {};
    // The last chunk becomes one more source even when empty; in that case it is never valid and
    // stays out of the heap.
    sources_.push_back(
        std::make_unique<MemorySource>(std::move(keys_), std::move(entries_), key_size_, descending_));
    return error_.empty();
}

bool KeySorter::Next(const uint8_t** key, uint32_t* recno) {
    // A min-heap of sources on their current pair.
    const auto greater = [this](size_t a, size_t b) {
        return Less(sources_[b]->Key(), sources_[b]->Recno(), sources_[a]->Key(), sources_[a]->Recno());
    };
    // The first call only builds the heap and reports its top; each later call first advances the
    // source that supplied the previous pair.
    if (!started_) {
        started_ = true;
        heap_.clear();
        for (size_t i = 0; i < sources_.size(); ++i) {
            if (sources_[i]->Valid()) heap_.push_back(i);
        }
        std::make_heap(heap_.begin(), heap_.end(), greater);
    } else if (!heap_.empty()) {
        std::pop_heap(heap_.begin(), heap_.end(), greater);
        Source& used = *sources_[heap_.back()];
        if (!used.Advance()) {
            error_ = "cannot read a sort run";
            heap_.clear();
            return false;
        }
        if (used.Valid()) {
            std::push_heap(heap_.begin(), heap_.end(), greater);
        } else {
            heap_.pop_back();
        }
    }
    if (heap_.empty()) return false;
    // The key pointer belongs to the source and is good only until the next call advances it.
    const Source& top = *sources_[heap_.front()];
    *key = top.Key();
    *recno = top.Recno();
    return true;
}

}  // namespace store::ntx
