#pragma once
// The NTX file layout: header page fields, page geometry and a view over one tree page.
// Shared by the index file, its bulk builder and the page fuzzer.
#include <cstdint>
#include <cstring>
#include <string>

#include "store/files/little_endian.h"

namespace store::ntx {

constexpr int kPageSize = 1024;
constexpr int kHeadSize = 12;  // signature, change counter, root, free-list head
constexpr int kMaxKeySize = 256;
constexpr int kMaxExpressionLength = 255;  // plus the terminating NUL
constexpr int kMaxDepth = 32;              // deeper trees cannot fit in a 4 GB file

constexpr uint16_t kSignature = 0x0006;
constexpr uint16_t kForConditionFlag = 0x0001;

// Keys per page for a key size, as Clipper-compatible writers compute it: what fits beside
// the count word, one offset slot and 8 item bytes per key, less the rightmost item, rounded
// down to an even number. 0 when the key size is out of range.
int MaxItemsForKeySize(int key_size);

// Where items sit in a page of a given key size and capacity.
struct Geometry {
    int key_size = 0;
    int item_size = 0;
    int max_items = 0;
    int half = 0;
    int items_start() const { return 2 * (max_items + 2); }
};

// The first 12 bytes of the header page: re-read before every operation to notice writers.
struct Head {
    uint16_t signature = kSignature;
    uint16_t version = 1;
    uint32_t root = 0;
    uint32_t free_list = 0;
};
Head DecodeHead(const uint8_t* bytes);
void EncodeHead(const Head& head, uint8_t* bytes);

struct Header {
    Head head;
    Geometry geometry;
    int key_decimals = 0;
    std::string expression;
    std::string for_expression;
    bool unique = false;
    bool descending = false;
};

// Checks and decodes a header page. False with a reason when the page is not a usable NTX
// header (foreign signature, impossible geometry, unterminated expression).
bool DecodeHeader(const uint8_t* page, Header* header, std::string* error);
// Writes a whole header page (zero-filled beyond the fields we know).
void EncodeHeader(const Header& header, uint8_t* page);

// Checks a tree page read from a file of `file_size` bytes: key count within capacity, the
// offset table a permutation of the item slots, child pointers either all zero (leaf) or all
// page offsets inside the file. Nothing else in the page may be trusted before this passes.
bool ValidatePage(const uint8_t* page, const Geometry& geometry, uint64_t file_size, std::string* error);

// Mutable view over one 1024-byte tree page. Slots 0..Count()-1 are keys in order; slot
// Count() carries only the rightmost child. Items are reached through the offset table, so
// inserting and removing permute offsets instead of moving items.
class PageView {
  public:
    PageView(uint8_t* data, const Geometry& geometry) : data_(data), geometry_(&geometry) {}

    int Count() const { return Load16(data_); }
    bool IsLeaf() const { return Child(0) == 0; }
    uint32_t Child(int slot) const { return Load32(Item(slot)); }
    uint32_t Recno(int slot) const { return Load32(Item(slot) + 4); }
    const uint8_t* Key(int slot) const { return Item(slot) + 8; }

    void SetChild(int slot, uint32_t child) { Store32(Item(slot), child); }
    void SetEntry(int slot, uint32_t recno, const uint8_t* key);

    // An empty page: no keys, the offset table in physical order, every item zero.
    void Init();
    // Inserts a key at `slot` whose left child is `child`; requires Count() < max_items.
    void InsertAt(int slot, uint32_t child, uint32_t recno, const uint8_t* key);
    // Removes the key at `slot` together with its left child.
    void RemoveAt(int slot);

  private:
    uint8_t* Item(int slot) const { return data_ + Load16(data_ + 2 + 2 * slot); }

    uint8_t* data_;
    const Geometry* geometry_;
};

}  // namespace store::ntx
