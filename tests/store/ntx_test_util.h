#pragma once
// Helpers for the index tests: raw file bytes, generated keys, and a page-level inspection of
// a tree that does not go through the code under test.
#include <cstdint>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "store/ntx/ntx_builder.h"
#include "store/ntx/ntx_file.h"
#include "store/ntx/ntx_format.h"

namespace ntx_test {

inline std::string ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

inline void WriteBytes(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

// "000042"-style keys of a fixed width.
inline std::string NumberKey(int width, long value) {
    std::string text = std::to_string(value);
    return std::string(width > static_cast<int>(text.size()) ? width - text.size() : 0, '0') + text;
}

inline store::NtxKeySpec Spec(int key_size, bool unique = false, bool descending = false) {
    store::NtxKeySpec spec;
    spec.expression = "KEY";
    spec.key_size = key_size;
    spec.unique = unique;
    spec.descending = descending;
    return spec;
}

using Entries = std::vector<std::pair<std::string, uint32_t>>;

// Builds an index from entries (in the order given); returns the builder's error text.
inline std::string Build(const std::string& path, const store::NtxKeySpec& spec, const Entries& entries,
                         size_t memory_budget = store::NtxBuilder::kDefaultMemoryBudget) {
    store::NtxBuilder builder(path, spec, memory_budget);
    for (const auto& [key, recno] : entries) {
        if (!builder.Add(key, recno)) return builder.Error();
    }
    return builder.Finish() ? "" : builder.Error();
}

inline Entries Collect(store::NtxFile& file) {
    std::vector<store::NtxEntry> walked;
    Entries out;
    if (!file.Verify(&walked)) return {{"VERIFY FAILED: " + file.Error(), 0}};
    for (auto& entry : walked) out.emplace_back(entry.key, entry.recno);
    return out;
}

// Shape of a tree read straight from the file bytes.
struct Shape {
    int depth = 0;           // levels, 1 = the root is a leaf
    int pages = 0;           // tree pages reached
    int min_fill = 1 << 30;  // fewest keys in a page other than the root
    int half = 0;
    int max_items = 0;
};

inline void WalkShape(const std::string& bytes, const store::ntx::Geometry& g, uint32_t offset, int depth,
                      bool root, Shape* shape) {
    const auto* page = reinterpret_cast<const uint8_t*>(bytes.data()) + offset;
    const int count = store::Load16(page);
    ++shape->pages;
    if (!root && count < shape->min_fill) shape->min_fill = count;
    if (depth > shape->depth) shape->depth = depth;
    const uint32_t first_child = store::Load32(page + store::Load16(page + 2));
    if (first_child == 0) return;
    for (int slot = 0; slot <= count; ++slot) {
        const uint32_t child = store::Load32(page + store::Load16(page + 2 + 2 * slot));
        WalkShape(bytes, g, child, depth + 1, false, shape);
    }
}

inline Shape InspectShape(const std::string& path) {
    const std::string bytes = ReadBytes(path);
    store::ntx::Header header;
    std::string error;
    Shape shape;
    if (!store::ntx::DecodeHeader(reinterpret_cast<const uint8_t*>(bytes.data()), &header, &error))
        return shape;
    shape.half = header.geometry.half;
    shape.max_items = header.geometry.max_items;
    WalkShape(bytes, header.geometry, header.head.root, 1, true, &shape);
    return shape;
}

}  // namespace ntx_test
