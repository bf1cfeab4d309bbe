#pragma once
// The keys of one or two pages laid out in order while a split, or the final balancing of a
// bulk build, redistributes them between pages.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "store/ntx/ntx_format.h"

namespace store::ntx {

class ItemList {
  public:
    explicit ItemList(const Geometry& geometry) : geometry_(geometry) {}

    int size() const { return static_cast<int>(bytes_.size() / geometry_.item_size); }
    uint32_t Child(int i) const { return Load32(At(i)); }
    uint32_t Recno(int i) const { return Load32(At(i) + 4); }
    const uint8_t* Key(int i) const { return At(i) + 8; }

    void Clear() { bytes_.clear(); }
    void Insert(int i, uint32_t child, uint32_t recno, const uint8_t* key);
    void Append(uint32_t child, uint32_t recno, const uint8_t* key) { Insert(size(), child, recno, key); }
    // Appends every key of `page` (not its rightmost child).
    void AppendPage(const PageView& page);
    // Rewrites `page` with items [from, to) and the given rightmost child.
    void Fill(PageView& page, int from, int to, uint32_t rightmost) const;

  private:
    const uint8_t* At(int i) const { return bytes_.data() + static_cast<size_t>(i) * geometry_.item_size; }

    const Geometry& geometry_;
    std::vector<uint8_t> bytes_;
};

// Spreads the keys of two neighbouring pages of one level and the separator between them
// (slot `separator` of `parent`) evenly over the two pages; the middle key becomes the new
// separator. In-order sequence and depths stay as they were.
void Redistribute(PageView& left, PageView& right, PageView& parent, int separator, const Geometry& geometry);

}  // namespace store::ntx
