/*
 * Flattens the items of one or two tree pages into a byte vector so they can be cut again between
 * pages. Each item is a 4-byte child, a 4-byte record number and the key. Redistribute uses this
 * to rebalance two siblings around their parent's separator.
 */
#include "store/ntx/ntx_item_list.h"

namespace store::ntx {

void ItemList::Insert(int i, uint32_t child, uint32_t recno, const uint8_t* key) {
    const size_t at = static_cast<size_t>(i) * geometry_.item_size;
    bytes_.insert(bytes_.begin() + static_cast<std::ptrdiff_t>(at), geometry_.item_size, 0);
    uint8_t* item = bytes_.data() + at;
    Store32(item, child);
    Store32(item + 4, recno);
    std::memcpy(item + 8, key, geometry_.key_size);
}

void ItemList::AppendPage(const PageView& page) {
    for (int slot = 0; slot < page.Count(); ++slot)
        Append(page.Child(slot), page.Recno(slot), page.Key(slot));
}

void ItemList::Fill(PageView& page, int from, int to, uint32_t rightmost) const {
    page.Init();
    for (int i = from; i < to; ++i) page.InsertAt(i - from, Child(i), Recno(i), Key(i));
    page.SetChild(to - from, rightmost);
}

void Redistribute(PageView& left, PageView& right, PageView& parent, int separator,
                  const Geometry& geometry) {
    ItemList items(geometry);
    items.AppendPage(left);
    // The separator comes down between the two pages carrying the left page's rightmost child as
    // its own child, so every child keeps its place in the in-order sequence.
    items.Append(left.Child(left.Count()), parent.Recno(separator), parent.Key(separator));
    items.AppendPage(right);
    const uint32_t rightmost = right.Child(right.Count());
    const int keys = items.size() - 1;  // without the separator
    // With 3 left keys and 6 right keys there are 10 items and 9 keys, so middle is 9 - 4 = 5.
    // Left keeps items 0 to 4, item 5 goes up as the separator, and right takes items 6 to 9.
    const int middle = keys - keys / 2;
    items.Fill(left, 0, middle, items.Child(middle));
    parent.SetEntry(separator, items.Recno(middle), items.Key(middle));
    items.Fill(right, middle + 1, items.size(), rightmost);
}

}  // namespace store::ntx
