// Full check of the tree: every page valid and reached exactly once, every leaf at the same
// depth, keys in index order (strictly so on a UNIQUE index), no empty page below the root.
#include <cstring>
#include <vector>

#include "store/ntx/ntx_tree.h"

namespace store {

struct NtxFile::Impl::Walk {
    const std::function<void(std::string_view, uint32_t)>& visit;
    std::vector<bool> visited;
    int leaf_depth = -1;
    std::string previous;
};

bool NtxFile::Impl::Verify(const std::function<void(std::string_view, uint32_t)>& visit) {
    Walk walk{visit, std::vector<bool>(file_size / ntx::kPageSize + 1, false), -1, {}};
    return VerifyPage(walk, header.head.root, 0);
}

bool NtxFile::Impl::VerifyPage(Walk& walk, uint32_t offset, int depth) {
    const std::string where = "index page at " + std::to_string(offset);
    if (depth >= ntx::kMaxDepth) return Fail("index tree too deep");
    uint8_t* data = Load(offset);
    if (data == nullptr) return false;
    if (walk.visited[offset / ntx::kPageSize]) return Fail(where + " is reached twice");
    walk.visited[offset / ntx::kPageSize] = true;
    // Children are read through the cache, which may evict this page meanwhile.
    uint8_t page[ntx::kPageSize];
    std::memcpy(page, data, sizeof page);
    const ntx::PageView view(page, geometry());
    const int count = view.Count();
    if (count == 0 && depth > 0) return Fail(where + " holds no key");
    if (view.IsLeaf()) {
        if (walk.leaf_depth < 0) walk.leaf_depth = depth;
        if (walk.leaf_depth != depth) return Fail(where + ": leaves at different depths");
    }
    for (int slot = 0; slot <= count; ++slot) {
        if (!view.IsLeaf() && !VerifyPage(walk, view.Child(slot), depth + 1)) return false;
        if (slot < count && !VerifyEntry(walk, view.Key(slot), view.Recno(slot), where)) return false;
    }
    return true;
}

bool NtxFile::Impl::VerifyEntry(Walk& walk, const uint8_t* entry_key, uint32_t entry_recno,
                                const std::string& where) {
    const size_t size = static_cast<size_t>(KeySize());
    if (!walk.previous.empty()) {
        const int order = Order(reinterpret_cast<const uint8_t*>(walk.previous.data()), entry_key, size);
        if (order > 0) return Fail(where + ": keys out of order");
        if (order == 0 && header.unique) return Fail(where + ": repeated key in a unique index");
    }
    if (entry_recno == 0) return Fail(where + ": entry without a record number");
    walk.previous.assign(reinterpret_cast<const char*>(entry_key), size);
    if (walk.visit) walk.visit(walk.previous, entry_recno);
    return true;
}

}  // namespace store
