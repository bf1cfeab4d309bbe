/*
 * Converts an NTX header page and the tree's pages between raw bytes and the structures used by
 * the index code. DecodeHeader is the strict path that refuses any header whose key size, page
 * capacity or texts cannot be trusted. ValidatePage checks each page read from disk before
 * PageView touches it. PageView's InsertAt and RemoveAt edit a page by permuting its item offset
 * table rather than moving items. Items are addressed through offsets, and each item holds a child
 * pointer at +0, a record number at +4 and the key at +8.
 */
#include "store/ntx/ntx_format.h"

#include <algorithm>
#include <bitset>

namespace store::ntx {

namespace {

// The expression area runs kTextAreaSize (256) bytes from 22 up to 278, where the unique flag
// sits; the descending flag follows at 280 and the FOR text starts at 282.
constexpr int kExpressionOffset = 22;
constexpr int kUniqueOffset = 278;
constexpr int kDescendingOffset = 280;
constexpr int kForOffset = 282;
constexpr int kTextAreaSize = 256;

// Signature bits a plain index may carry: the base value, the FOR flag, the partial-index
// flag, the lock-scheme flag and flags other writers use for their own bookkeeping. The
// "page numbers instead of offsets" and "multi-tag container" bits change the layout.
constexpr uint16_t kLargeFileFlag = 0x0200;
constexpr uint16_t kContainerFlag = 0x8000;

// Fails unless a zero byte ends the text inside the area, so the text is at most 255 bytes.
bool ReadText(const uint8_t* area, std::string* text) {
    const void* end = std::memchr(area, 0, kTextAreaSize);
    if (end == nullptr) return false;
    text->assign(reinterpret_cast<const char*>(area), static_cast<const uint8_t*>(end) - area);
    return true;
}

// Copies no terminator; EncodeHeader zeroes the page first, so the bytes after the text are the
// zero that ReadText looks for.
void WriteText(const std::string& text, uint8_t* area) {
    std::memcpy(area, text.data(), std::min<size_t>(text.size(), kMaxExpressionLength));
}

}  // namespace

// Each item costs key_size + 8 bytes plus a 2-byte offset entry, and one item is kept back for the
// rightmost child. For key_size 10: 1022 / 20 = 51, minus 1 gives 50, which is even and stays. For
// key_size 8: 56 - 1 = 55, which is odd and rounded down to 54. For key_size 256: 3 - 1 = 2, which
// is not above 2 and stays.
int MaxItemsForKeySize(int key_size) {
    if (key_size < 1 || key_size > kMaxKeySize) return 0;
    int max = 1022 / (key_size + 10) - 1;
    if (max > 2 && max % 2 == 1) --max;
    return max;
}

Head DecodeHead(const uint8_t* bytes) {
    Head head;
    head.signature = Load16(bytes);
    head.version = Load16(bytes + 2);
    head.root = Load32(bytes + 4);
    head.free_list = Load32(bytes + 8);
    return head;
}

void EncodeHead(const Head& head, uint8_t* bytes) {
    Store16(bytes, head.signature);
    Store16(bytes + 2, head.version);
    Store32(bytes + 4, head.root);
    Store32(bytes + 8, head.free_list);
}

bool DecodeHeader(const uint8_t* page, Header* header, std::string* error) {
    header->head = DecodeHead(page);
    const uint16_t sig = header->head.signature;
    if ((sig & ~0x87FF) != 0 || ((sig & 0x0006) != 0x0006 && sig != 0x0003)) {
        *error = "not an NTX index (signature " + std::to_string(sig) + ")";
        return false;
    }
    if (sig & (kLargeFileFlag | kContainerFlag)) {
        *error = "unsupported NTX variant (signature " + std::to_string(sig) + ")";
        return false;
    }
    Geometry& g = header->geometry;
    g.item_size = Load16(page + 12);
    g.key_size = Load16(page + 14);
    header->key_decimals = Load16(page + 16);
    g.max_items = Load16(page + 18);
    g.half = Load16(page + 20);
    if (g.key_size < 1 || g.key_size > kMaxKeySize || g.item_size != g.key_size + 8) {
        *error = "bad key size in NTX header";
        return false;
    }
    // The page must hold max_items + 1 items after items_start, one per key plus the rightmost
    // child.
    if (g.max_items < 2 || g.half < 1 || g.items_start() + (g.max_items + 1) * g.item_size > kPageSize) {
        *error = "bad page capacity in NTX header";
        return false;
    }
    // Merging two underfull neighbours must fit in one page; a larger stored minimum is
    // only a wish we cannot keep.
    g.half = std::min(g.half, g.max_items / 2);
    if (header->key_decimals > g.key_size) {
        *error = "bad key decimals in NTX header";
        return false;
    }
    // An empty expression, or one whose first byte is a space or a control byte, is refused.
    if (!ReadText(page + kExpressionOffset, &header->expression) || header->expression.empty() ||
        static_cast<unsigned char>(header->expression[0]) <= ' ') {
        *error = "bad key expression in NTX header";
        return false;
    }
    header->for_expression.clear();
    // The FOR area is read only when the flag is set; otherwise for_expression stays empty.
    if ((sig & kForConditionFlag) && !ReadText(page + kForOffset, &header->for_expression)) {
        *error = "bad FOR expression in NTX header";
        return false;
    }
    header->unique = page[kUniqueOffset] != 0;
    header->descending = page[kDescendingOffset] != 0;
    return true;
}

void EncodeHeader(const Header& header, uint8_t* page) {
    std::memset(page, 0, kPageSize);
    EncodeHead(header.head, page);
    const Geometry& g = header.geometry;
    Store16(page + 12, static_cast<uint16_t>(g.item_size));
    Store16(page + 14, static_cast<uint16_t>(g.key_size));
    Store16(page + 16, static_cast<uint16_t>(header.key_decimals));
    Store16(page + 18, static_cast<uint16_t>(g.max_items));
    Store16(page + 20, static_cast<uint16_t>(g.half));
    WriteText(header.expression, page + kExpressionOffset);
    page[kUniqueOffset] = header.unique ? 1 : 0;
    page[kDescendingOffset] = header.descending ? 1 : 0;
    if (!header.for_expression.empty()) WriteText(header.for_expression, page + kForOffset);
}

// Nothing here compares keys, so key order is left to the tree walk.
bool ValidatePage(const uint8_t* page, const Geometry& g, uint64_t file_size, std::string* error) {
    const int count = Load16(page);
    if (count > g.max_items) {
        *error = "page holds more keys than it can";
        return false;
    }
    // Every offset must name a distinct item slot, or an insert could overwrite a live item.
    std::bitset<kPageSize> seen;
    // All max_items + 1 entries are checked, not only the count in use, because InsertAt takes the
    // entry just past the rightmost child as free space.
    for (int slot = 0; slot <= g.max_items; ++slot) {
        const int offset = Load16(page + 2 + 2 * slot);
        const int index = (offset - g.items_start()) / g.item_size;
        if (offset < g.items_start() || (offset - g.items_start()) % g.item_size != 0 ||
            index > g.max_items || seen[index]) {
            *error = "page item offsets are not a permutation";
            return false;
        }
        seen[index] = true;
    }
    // Slot 0's child decides whether the page is a leaf. Each of the count + 1 child pointers must
    // then agree: all of them zero on a leaf, or page-aligned and inside the file on a branch.
    const bool leaf = Load32(page + Load16(page + 2)) == 0;
    for (int slot = 0; slot <= count; ++slot) {
        const uint32_t child = Load32(page + Load16(page + 2 + 2 * slot));
        if (leaf ? child != 0
                 : (child == 0 || child % kPageSize != 0 || uint64_t{child} + kPageSize > file_size)) {
            *error = "page child pointer out of place";
            return false;
        }
    }
    return true;
}

void PageView::SetEntry(int slot, uint32_t recno, const uint8_t* key) {
    uint8_t* item = Item(slot);
    Store32(item + 4, recno);
    std::memcpy(item + 8, key, geometry_->key_size);
}

void PageView::Init() {
    std::memset(data_, 0, kPageSize);
    for (int slot = 0; slot <= geometry_->max_items; ++slot) {
        Store16(data_ + 2 + 2 * slot,
                static_cast<uint16_t>(geometry_->items_start() + slot * geometry_->item_size));
    }
}

// Needs count < max_items, since the entry at count + 1 is read as the unused item.
void PageView::InsertAt(int slot, uint32_t child, uint32_t recno, const uint8_t* key) {
    const int count = Count();
    uint8_t* offsets = data_ + 2;
    // The new key takes the rightmost item's place and the first unused item becomes the
    // rightmost one; appending thus keeps items in physical order, as bulk builds lay them out.
    const uint16_t rightmost = Load16(offsets + 2 * count);
    const uint16_t unused = Load16(offsets + 2 * (count + 1));
    // The rightmost child's pointer moves into the unused item, which becomes the new rightmost.
    // For count 3 and slot 1, entries 1 and 2 shift to 2 and 3, entry 1 takes the old rightmost
    // item and entry 4 takes the unused one.
    std::memcpy(data_ + unused, data_ + rightmost, 4);
    std::memmove(offsets + 2 * (slot + 1), offsets + 2 * slot, 2 * (count - slot));
    Store16(offsets + 2 * slot, rightmost);
    Store16(offsets + 2 * (count + 1), unused);
    Store16(data_, static_cast<uint16_t>(count + 1));
    SetChild(slot, child);
    SetEntry(slot, recno, key);
}

// The child pointer stored in the removed item is dropped with it, so on a branch page the caller
// must already have dealt with that subtree. The freed item is parked at entry count, just past
// the new rightmost child.
void PageView::RemoveAt(int slot) {
    const int count = Count();
    uint8_t* offsets = data_ + 2;
    const uint16_t freed = Load16(offsets + 2 * slot);
    std::memmove(offsets + 2 * slot, offsets + 2 * (slot + 1), 2 * (count - slot));
    Store16(offsets + 2 * count, freed);
    Store16(data_, static_cast<uint16_t>(count - 1));
}

}  // namespace store::ntx
