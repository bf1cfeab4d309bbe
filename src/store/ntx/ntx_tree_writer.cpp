#include "store/ntx/ntx_tree_writer.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "store/files/file_io.h"
#include "store/ntx/ntx_item_list.h"

namespace store::ntx {

TreeWriter::TreeWriter(int fd, const Geometry& geometry) : fd_(fd), geometry_(geometry) { AddLevel(); }

void TreeWriter::AddLevel() {
    levels_.emplace_back();
    Level& level = levels_.back();
    level.open.resize(kPageSize);
    level.held.resize(kPageSize);
    Open(levels_.size() - 1).Init();
}

bool TreeWriter::WritePage(const std::vector<uint8_t>& page, uint32_t offset) {
    if (PwriteAll(fd_, page.data(), page.size(), offset)) return true;
    error_ = std::string("cannot write index page: ") + std::strerror(errno);
    return false;
}

bool TreeWriter::Add(const uint8_t* key, uint32_t recno) {
    uint32_t child = 0;
    for (size_t level = 0;; ++level) {
        if (level == levels_.size()) AddLevel();
        PageView open = Open(level);
        const int count = open.Count();
        if (count < geometry_.max_items) {
            open.InsertAt(count, child, recno, key);
            return true;
        }
        // The page is full: the arriving key's left child becomes its rightmost one, and the
        // key moves up with the closed page as its own left child.
        if (next_offset_ + kPageSize > UINT32_MAX) {
            error_ = "index file full";
            return false;
        }
        open.SetChild(count, child);
        Level& current = levels_[level];
        if (current.has_held && !WritePage(current.held, current.held_offset)) return false;
        current.held.swap(current.open);
        current.held_offset = static_cast<uint32_t>(next_offset_);
        current.has_held = true;
        next_offset_ += kPageSize;
        Open(level).Init();
        child = current.held_offset;
    }
}

// The last page of a level may hold fewer keys than the minimum (even none, when the key that
// closed its neighbour went further up). It shares keys with that full neighbour through the
// separator between them, which is the last key of the lowest non-empty page above.
void TreeWriter::BalanceLastPages() {
    for (size_t level = 0; level + 1 < levels_.size(); ++level) {
        PageView open = Open(level);
        if (open.Count() >= geometry_.half || !levels_[level].has_held) continue;
        size_t above = level + 1;
        while (above + 1 < levels_.size() && Open(above).Count() == 0) ++above;  // the top is never empty
        PageView parent = Open(above);
        PageView held = Held(level);
        Redistribute(held, open, parent, parent.Count() - 1, geometry_);
    }
}

bool TreeWriter::Finish(uint32_t* root) {
    // Open pages get their offsets bottom-up, so the root is the last page of the file.
    std::vector<uint32_t> offsets(levels_.size());
    for (size_t level = 0; level < levels_.size(); ++level) {
        if (next_offset_ + kPageSize > UINT32_MAX) {
            error_ = "index file full";
            return false;
        }
        offsets[level] = static_cast<uint32_t>(next_offset_);
        next_offset_ += kPageSize;
        if (level > 0) {
            PageView open = Open(level);
            open.SetChild(open.Count(), offsets[level - 1]);
        }
    }
    BalanceLastPages();
    for (size_t level = 0; level < levels_.size(); ++level) {
        const Level& current = levels_[level];
        if (current.has_held && !WritePage(current.held, current.held_offset)) return false;
        if (!WritePage(current.open, offsets[level])) return false;
    }
    *root = offsets.back();
    return true;
}

}  // namespace store::ntx
