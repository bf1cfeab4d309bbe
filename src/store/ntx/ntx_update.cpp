// Incremental updates: insertion with page splits, removal with rotation and merging.
//
// A page emptied by a merge, and a root replaced by its only child, are left in place,
// unreferenced: putting them on a free list would need a link layout other programs agree
// on, and reusing pages other programs listed as free would trust that list. The space comes
// back when the index is rebuilt.
#include <cstring>
#include <vector>

#include "store/ntx/ntx_item_list.h"
#include "store/ntx/ntx_tree.h"

namespace store {

using ntx::ItemList;
using ntx::PageView;

namespace {

// Moves the key before child `c` of `parent` down into that child's front, and the last key
// of the left sibling up in its place.
void RotateRight(PageView& parent, int c, PageView& left, PageView& child) {
    const int left_count = left.Count();
    child.InsertAt(0, left.Child(left_count), parent.Recno(c - 1), parent.Key(c - 1));
    parent.SetEntry(c - 1, left.Recno(left_count - 1), left.Key(left_count - 1));
    const uint32_t last_child = left.Child(left_count - 1);
    left.RemoveAt(left_count - 1);
    left.SetChild(left_count - 1, last_child);
}

// Mirror image: the key after child `c` comes down to its end, the right sibling's first
// key goes up.
void RotateLeft(PageView& parent, int c, PageView& child, PageView& right) {
    const int count = child.Count();
    child.InsertAt(count, child.Child(count), parent.Recno(c), parent.Key(c));
    child.SetChild(count + 1, right.Child(0));
    parent.SetEntry(c, right.Recno(0), right.Key(0));
    right.RemoveAt(0);
}

// Appends the separator at `s` and every key of `right` to `left`; the parent loses the
// separator and keeps pointing at `left`, whose offset is `left_offset`.
void Merge(PageView& parent, int s, uint32_t left_offset, PageView& left, const PageView& right) {
    int count = left.Count();
    left.InsertAt(count, left.Child(count), parent.Recno(s), parent.Key(s));
    ++count;
    for (int slot = 0; slot < right.Count(); ++slot, ++count) {
        left.InsertAt(count, right.Child(slot), right.Recno(slot), right.Key(slot));
    }
    left.SetChild(count, right.Child(right.Count()));
    parent.RemoveAt(s);
    parent.SetChild(s, left_offset);
}

}  // namespace

bool NtxFile::Impl::Insert(std::string_view new_key, uint32_t new_recno) {
    if (header.unique) {
        // Only the first record carrying a key is indexed.
        if (!SeekPrefix(new_key)) return false;
        if (on_entry && key == new_key) return true;
    }
    if (!DescendToInsertPosition(new_key, new_recno)) return false;
    const bool inserted = InsertIntoPath(0, new_recno, reinterpret_cast<const uint8_t*>(new_key.data()));
    path_valid = false;
    if (!inserted || !WriteHead()) return false;
    // The cursor stands on the new entry; its path is found again when next needed.
    key.assign(new_key);
    recno = new_recno;
    on_entry = true;
    ahead = false;
    return true;
}

bool NtxFile::Impl::InsertIntoPath(uint32_t child, uint32_t item_recno, const uint8_t* item_key) {
    const ntx::Geometry& g = geometry();
    std::vector<uint8_t> carried(item_key, item_key + g.key_size);
    ItemList items(g);
    for (size_t depth = path.size(); depth-- > 0;) {
        const Frame frame = path[depth];
        uint8_t* data = Load(frame.page);
        if (data == nullptr) return false;
        PageView page(data, g);
        if (page.Count() < g.max_items) {
            page.InsertAt(frame.slot, child, item_recno, carried.data());
            return WritePage(frame.page);
        }
        // Full: the lower half moves to a new page, the middle key goes up with the new page
        // as its left child, the upper half stays where the parent already points.
        items.Clear();
        items.AppendPage(page);
        const uint32_t rightmost = page.Child(page.Count());
        items.Insert(frame.slot, child, item_recno, carried.data());
        const int lower = items.size() / 2;
        uint32_t lower_offset = 0;
        uint8_t* lower_data = AllocatePage(&lower_offset);
        if (lower_data == nullptr) return false;
        PageView lower_page(lower_data, g);
        items.Fill(lower_page, 0, lower, items.Child(lower));
        items.Fill(page, lower + 1, items.size(), rightmost);
        if (!WritePage(lower_offset) || !WritePage(frame.page)) return false;
        child = lower_offset;
        item_recno = items.Recno(lower);
        std::memcpy(carried.data(), items.Key(lower), g.key_size);
    }
    // The root itself split: a new root holds the middle key between the two halves.
    uint32_t root_offset = 0;
    uint8_t* root_data = AllocatePage(&root_offset);
    if (root_data == nullptr) return false;
    PageView root(root_data, g);
    root.InsertAt(0, child, item_recno, carried.data());
    root.SetChild(1, header.head.root);
    if (!WritePage(root_offset)) return false;
    header.head.root = root_offset;
    return true;
}

bool NtxFile::Impl::Remove(std::string_view old_key, uint32_t old_recno) {
    bool exact = false;
    if (!LocateEntry(old_key, old_recno, &exact)) return false;
    if (!exact) return Fail("no index entry for record " + std::to_string(old_recno));
    bool removed = ReplaceByPredecessor();
    if (removed) {
        const Frame leaf = path.back();
        uint8_t* data = Load(leaf.page);
        removed = data != nullptr;
        if (removed) {
            PageView(data, geometry()).RemoveAt(leaf.slot);
            removed = WritePage(leaf.page) && Rebalance(path.size() - 1) && CollapseRoot();
        }
    }
    // The cursor remembers the removed entry and moves on to its successor when next used.
    path_valid = false;
    return removed && WriteHead();
}

// A key in a branch page cannot simply go: its place is taken by the last key of its left
// subtree, and the path is extended to that key's leaf, which is where the removal happens.
bool NtxFile::Impl::ReplaceByPredecessor() {
    const Frame entry = path.back();
    uint8_t* data = Load(entry.page);
    if (data == nullptr) return false;
    const PageView entry_view(data, geometry());
    if (entry_view.IsLeaf()) return true;
    if (!PushRightmost(entry_view.Child(entry.slot))) return false;
    const Frame leaf = path.back();
    if (leaf.slot < 0) return Fail("empty index page below a key");
    uint8_t* leaf_data = Load(leaf.page);
    uint8_t* entry_data = Load(entry.page);
    if (leaf_data == nullptr || entry_data == nullptr) return false;
    const PageView leaf_view(leaf_data, geometry());
    PageView(entry_data, geometry())
        .SetEntry(entry.slot, leaf_view.Recno(leaf.slot), leaf_view.Key(leaf.slot));
    return WritePage(entry.page);
}

// Climbs from `depth` while pages hold fewer keys than the minimum: borrow a key through the
// parent from a sibling that can spare one, else merge with a sibling.
bool NtxFile::Impl::Rebalance(size_t depth) {
    const ntx::Geometry& g = geometry();
    for (; depth > 0; --depth) {
        const uint32_t page_offset = path[depth].page;
        uint8_t* data = Load(page_offset);
        if (data == nullptr) return false;
        PageView page(data, g);
        if (page.Count() >= g.half) return true;
        const uint32_t parent_offset = path[depth - 1].page;
        const int c = path[depth - 1].slot;
        uint8_t* parent_data = Load(parent_offset);
        if (parent_data == nullptr) return false;
        PageView parent(parent_data, g);
        const bool has_left = c > 0;
        const bool has_right = c < parent.Count();
        if (!has_left && !has_right) continue;  // a lone child: the parent's own fill decides

        const uint32_t sibling_offset = parent.Child(has_left ? c - 1 : c + 1);
        uint8_t* sibling_data = Load(sibling_offset);
        if (sibling_data == nullptr) return false;
        PageView sibling(sibling_data, g);
        if (sibling.Count() > g.half) {
            has_left ? RotateRight(parent, c, sibling, page) : RotateLeft(parent, c, page, sibling);
            return WritePage(sibling_offset) && WritePage(page_offset) && WritePage(parent_offset);
        }
        if (has_left && has_right) {
            // The left sibling cannot spare a key; perhaps the right one can.
            const uint32_t right_offset = parent.Child(c + 1);
            uint8_t* right_data = Load(right_offset);
            if (right_data == nullptr) return false;
            PageView right(right_data, g);
            if (right.Count() > g.half) {
                RotateLeft(parent, c, page, right);
                return WritePage(right_offset) && WritePage(page_offset) && WritePage(parent_offset);
            }
        }
        if (sibling.Count() + 1 + page.Count() > g.max_items) return Fail("index page fill out of range");
        if (has_left) {
            Merge(parent, c - 1, sibling_offset, sibling, page);
            if (!WritePage(sibling_offset)) return false;
        } else {
            Merge(parent, c, page_offset, page, sibling);
            if (!WritePage(page_offset)) return false;
        }
        if (!WritePage(parent_offset)) return false;
    }
    return true;
}

bool NtxFile::Impl::CollapseRoot() {
    for (int guard = 0; guard < ntx::kMaxDepth; ++guard) {
        uint8_t* data = Load(header.head.root);
        if (data == nullptr) return false;
        const PageView root(data, geometry());
        if (root.Count() > 0 || root.IsLeaf()) return true;
        header.head.root = root.Child(0);
    }
    return Fail("index tree too deep");
}

}  // namespace store
