#pragma once
// Writes a packed tree bottom-up from entries arriving in index order: each level fills a
// page to capacity; the key arriving at a full page goes one level up with that page as its
// left child. At the end the last page of every level that fell short of the minimum fill
// takes keys from its left neighbour, and the root is written as the last page of the file.
//
// Each level keeps its last full page in memory until the next one closes, because the final
// balancing may still change it.
#include <cstdint>
#include <string>
#include <vector>

#include "store/ntx/ntx_format.h"

namespace store::ntx {

class TreeWriter {
  public:
    // Pages are written to `fd` from offset 1024 on; page 0 is left to the caller.
    TreeWriter(int fd, const Geometry& geometry);

    bool Add(const uint8_t* key, uint32_t recno);
    // Writes every remaining page; `*root` receives the root's offset.
    bool Finish(uint32_t* root);
    const std::string& error() const { return error_; }

  private:
    struct Level {
        std::vector<uint8_t> open;
        std::vector<uint8_t> held;  // last full page, not yet written
        uint32_t held_offset = 0;
        bool has_held = false;
    };

    PageView Open(size_t level) { return PageView(levels_[level].open.data(), geometry_); }
    PageView Held(size_t level) { return PageView(levels_[level].held.data(), geometry_); }
    void AddLevel();
    bool WritePage(const std::vector<uint8_t>& page, uint32_t offset);
    void BalanceLastPages();

    int fd_;
    const Geometry& geometry_;
    std::vector<Level> levels_;
    uint64_t next_offset_ = kPageSize;
    std::string error_;
};

}  // namespace store::ntx
