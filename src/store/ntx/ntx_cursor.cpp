// Ordering and cursor movement over the tree. Every key of the index sits in exactly one
// page, branch pages included, so in-order traversal visits child(i), then key i.
#include <cstring>

#include "store/ntx/ntx_tree.h"

namespace store {

using ntx::PageView;

int NtxFile::Impl::Order(const uint8_t* a, const uint8_t* b, size_t len) const {
    if (len == 0) return 0;
    const int result = std::memcmp(a, b, len);
    return header.descending ? -result : result;
}

void NtxFile::Impl::SetEnd() {
    path.clear();
    path_valid = false;
    on_entry = false;
    ahead = false;
    key.clear();
    recno = 0;
}

bool NtxFile::Impl::Push(uint32_t page, int slot) {
    if (path.size() >= static_cast<size_t>(ntx::kMaxDepth)) return Fail("index tree too deep");
    for (const Frame& frame : path) {
        if (frame.page == page) return Fail("index pages form a cycle");
    }
    path.push_back(Frame{page, slot});
    return true;
}

bool NtxFile::Impl::PushLeftmost(uint32_t page) {
    for (;;) {
        uint8_t* data = Load(page);
        if (data == nullptr || !Push(page, 0)) return false;
        const PageView view(data, geometry());
        if (view.IsLeaf()) return true;
        page = view.Child(0);
    }
}

bool NtxFile::Impl::PushRightmost(uint32_t page) {
    for (;;) {
        uint8_t* data = Load(page);
        if (data == nullptr) return false;
        const PageView view(data, geometry());
        const int count = view.Count();
        if (view.IsLeaf()) return Push(page, count - 1);
        if (!Push(page, count)) return false;
        page = view.Child(count);
    }
}

bool NtxFile::Impl::StandOn(const PageView& view, int slot) {
    key.assign(reinterpret_cast<const char*>(view.Key(slot)), KeySize());
    recno = view.Recno(slot);
    on_entry = true;
    path_valid = true;
    ahead = false;
    return true;
}

// The last frame names a slot that may lie past its page's keys (an exhausted subtree):
// climb until a page still has a key at its frame's slot.
bool NtxFile::Impl::SettleForward() {
    while (!path.empty()) {
        const Frame& top = path.back();
        uint8_t* data = Load(top.page);
        if (data == nullptr) return false;
        const PageView view(data, geometry());
        if (top.slot < view.Count()) return StandOn(view, top.slot);
        path.pop_back();
    }
    SetEnd();
    return true;
}

bool NtxFile::Impl::SettleBackward() {
    while (!path.empty()) {
        const Frame& top = path.back();
        if (top.slot >= 0) {
            uint8_t* data = Load(top.page);
            if (data == nullptr) return false;
            return StandOn(PageView(data, geometry()), top.slot);
        }
        path.pop_back();
        // Coming back out of child c, the key before that subtree is c - 1.
        if (!path.empty()) --path.back().slot;
    }
    SetEnd();
    return true;
}

bool NtxFile::Impl::DescendPath(const SlotTest& at_or_after) {
    SetEnd();
    uint32_t page = header.head.root;
    for (;;) {
        uint8_t* data = Load(page);
        if (data == nullptr) return false;
        const PageView view(data, geometry());
        int low = 0;
        int high = view.Count();
        while (low < high) {
            const int mid = (low + high) / 2;
            if (at_or_after(view, mid)) {
                high = mid;
            } else {
                low = mid + 1;
            }
        }
        if (!Push(page, low)) return false;
        // Equal keys may continue in the left subtree even after an exact match.
        if (view.IsLeaf()) return true;
        page = view.Child(low);
    }
}

bool NtxFile::Impl::Descend(const SlotTest& at_or_after) {
    if (!DescendPath(at_or_after)) return false;
    displacement = 0;
    return SettleForward();
}

bool NtxFile::Impl::SeekPrefix(std::string_view wanted) {
    const auto* bytes = reinterpret_cast<const uint8_t*>(wanted.data());
    return Descend(
        [&](const PageView& view, int slot) { return Order(view.Key(slot), bytes, wanted.size()) >= 0; });
}

// The slot after every entry ordered before (wanted, wanted_recno): equal keys with lower
// record numbers stay in front.
bool NtxFile::Impl::DescendToInsertPosition(std::string_view wanted, uint32_t wanted_recno) {
    const auto* bytes = reinterpret_cast<const uint8_t*>(wanted.data());
    return DescendPath([&](const PageView& view, int slot) {
        const int order = Order(view.Key(slot), bytes, wanted.size());
        return order > 0 || (order == 0 && view.Recno(slot) > wanted_recno);
    });
}

bool NtxFile::Impl::LocateEntry(std::string_view wanted, uint32_t wanted_recno, bool* exact) {
    *exact = false;
    const auto* bytes = reinterpret_cast<const uint8_t*>(wanted.data());
    // Our own writes keep equal keys in record order, so usually the entry is the first one
    // not ordered before it.
    const bool descended = Descend([&](const PageView& view, int slot) {
        const int order = Order(view.Key(slot), bytes, wanted.size());
        return order > 0 || (order == 0 && view.Recno(slot) >= wanted_recno);
    });
    if (!descended) return false;
    if (on_entry && recno == wanted_recno && key == wanted) {
        *exact = true;
        return true;
    }
    // Other writers append equal keys in insertion order: walk the whole run.
    if (!SeekPrefix(wanted)) return false;
    while (on_entry && key == wanted) {
        if (recno == wanted_recno) {
            *exact = true;
            return true;
        }
        if (!Step(true)) {
            if (!error.empty()) return false;
            break;
        }
    }
    if (!DescendToInsertPosition(wanted, wanted_recno)) return false;
    displacement = 0;
    return SettleForward();
}

bool NtxFile::Impl::Edge(bool first) {
    SetEnd();
    displacement = 0;
    if (first) return PushLeftmost(header.head.root) && SettleForward() && on_entry;
    return PushRightmost(header.head.root) && SettleBackward() && on_entry;
}

bool NtxFile::Impl::EnsurePath() {
    if (path_valid) return true;
    bool exact = false;
    const std::string remembered = key;
    const uint32_t remembered_recno = recno;
    const int64_t steps = displacement;
    if (!LocateEntry(remembered, remembered_recno, &exact)) return false;
    displacement = steps;
    ahead = !exact;
    return true;
}

// In a sound tree the cursor cannot move further than the entries the file can hold; more
// means pages are shared between subtrees and the walk would never end.
bool NtxFile::Impl::CountStep(int direction) {
    displacement += direction;
    const int64_t limit = static_cast<int64_t>(file_size / ntx::kPageSize) * geometry().max_items;
    if (displacement > limit || -displacement > limit) return Fail("index pages are shared between subtrees");
    return true;
}

bool NtxFile::Impl::Step(bool forward) {
    if (!on_entry) return false;
    if (!EnsurePath()) return false;
    if (ahead) {
        // The remembered entry is gone and the cursor already stands on what followed it.
        ahead = false;
        if (forward) return on_entry;
        if (!on_entry) return Edge(false);
    }
    if (!CountStep(forward ? 1 : -1)) return false;
    Frame& top = path.back();
    uint8_t* data = Load(top.page);
    if (data == nullptr) return false;
    const PageView view(data, geometry());
    bool moved = false;
    if (forward) {
        if (view.IsLeaf()) {
            ++top.slot;
            moved = SettleForward();
        } else {
            const int next = ++top.slot;
            moved = PushLeftmost(view.Child(next)) && SettleForward();
        }
    } else {
        if (view.IsLeaf()) {
            --top.slot;
            moved = SettleBackward();
        } else {
            moved = PushRightmost(view.Child(top.slot)) && SettleBackward();
        }
    }
    if (!moved) {
        SetEnd();
        return false;
    }
    return on_entry;
}

}  // namespace store
