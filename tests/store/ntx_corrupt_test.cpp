// Damaged index files: every operation must end with a clean result, never a crash or an
// endless walk, and the tree check must name the damage.
#include <gtest/gtest.h>

#include <functional>

#include "ntx_test_util.h"
#include "store/ntx/ntx_file.h"
#include "support/temp_dir.h"

namespace {

using store::Load16;
using store::Load32;
using store::Store16;
using store::Store32;
using testing_support::TempDir;

// Offsets into the file image of a page's count, offset slots and item fields.
class Image {
  public:
    explicit Image(std::string bytes) : bytes_(std::move(bytes)) {}

    uint8_t* At(size_t offset) { return reinterpret_cast<uint8_t*>(bytes_.data()) + offset; }
    uint32_t Root() { return Load32(At(4)); }
    uint8_t* Item(uint32_t page, int slot) { return At(page) + Load16(At(page) + 2 + 2 * slot); }
    uint32_t Child(uint32_t page, int slot) { return Load32(Item(page, slot)); }
    void SetChild(uint32_t page, int slot, uint32_t child) { Store32(Item(page, slot), child); }
    int Count(uint32_t page) { return Load16(At(page)); }
    uint32_t FirstLeaf() {
        uint32_t page = Root();
        while (Child(page, 0) != 0) page = Child(page, 0);
        return page;
    }
    std::string& bytes() { return bytes_; }

  private:
    std::string bytes_;
};

struct Damage {
    const char* what;
    std::function<void(Image&)> apply;
};

class NtxCorrupt : public testing::TestWithParam<Damage> {};

TEST_P(NtxCorrupt, FailsCleanly) {
    TempDir dir;
    const std::string path = dir.File("X.NTX");
    ntx_test::Entries entries;
    for (uint32_t recno = 1; recno <= 200; ++recno)
        entries.emplace_back(ntx_test::NumberKey(100, recno), recno);
    ASSERT_EQ(ntx_test::Build(path, ntx_test::Spec(100), entries), "");
    ASSERT_EQ(ntx_test::InspectShape(path).depth, 3);
    Image image(ntx_test::ReadBytes(path));
    GetParam().apply(image);
    ntx_test::WriteBytes(path, image.bytes());

    store::NtxFile file;
    if (!file.Open(path, false)) {
        EXPECT_NE(file.Error(), "");
        return;
    }
    // Walks end (at the end, or on an error) well within the number of stored entries.
    int steps = 0;
    for (bool on = file.First(); on && steps < 100000; on = file.Next()) ++steps;
    EXPECT_LT(steps, 100000);
    steps = 0;
    for (bool on = file.Last(); on && steps < 100000; on = file.Prev()) ++steps;
    EXPECT_LT(steps, 100000);
    for (uint32_t recno = 1; recno <= 200; recno += 17) {
        file.Seek(ntx_test::NumberKey(100, recno));
        file.Remove(ntx_test::NumberKey(100, recno), recno);
        file.Insert(ntx_test::NumberKey(100, recno + 1000), recno + 1000);
    }
    EXPECT_FALSE(file.Verify(std::function<void(std::string_view, uint32_t)>())) << GetParam().what;
    EXPECT_NE(file.Error(), "");
}

INSTANTIATE_TEST_SUITE_P(
    Pages, NtxCorrupt,
    testing::Values(
        Damage{"child points at its own page", [](Image& f) { f.SetChild(f.Root(), 0, f.Root()); }},
        Damage{"child points at the root", [](Image& f) { f.SetChild(f.Child(f.Root(), 1), 2, f.Root()); }},
        Damage{"child beyond the end", [](Image& f) { f.SetChild(f.Root(), 1, 0x7FFFFC00); }},
        Damage{"child off a page boundary",
               [](Image& f) { f.SetChild(f.Root(), 0, f.Child(f.Root(), 0) + 4); }},
        Damage{"branch with a zero child", [](Image& f) { f.SetChild(f.Root(), 1, 0); }},
        Damage{"two parents share a page", [](Image& f) { f.SetChild(f.Root(), 1, f.Child(f.Root(), 0)); }},
        Damage{"every branch repeats its first child",
               [](Image& f) {
                   const uint32_t root = f.Root();
                   for (int slot = 0; slot <= f.Count(root); ++slot) {
                       const uint32_t page = f.Child(root, slot);
                       for (int i = 1; i <= f.Count(page); ++i) f.SetChild(page, i, f.Child(page, 0));
                   }
                   for (int slot = 1; slot <= f.Count(root); ++slot) f.SetChild(root, slot, f.Child(root, 0));
               }},
        Damage{"more keys than a page holds", [](Image& f) { Store16(f.At(f.FirstLeaf()), 9); }},
        Damage{"offset table repeats an item",
               [](Image& f) { Store16(f.At(f.FirstLeaf()) + 4, Load16(f.At(f.FirstLeaf()) + 2)); }},
        Damage{"offset outside the page", [](Image& f) { Store16(f.At(f.FirstLeaf()) + 2, 1020); }},
        Damage{"keys out of order", [](Image& f) { std::memset(f.Item(f.FirstLeaf(), 1) + 8, 'z', 100); }},
        Damage{"entry without record number", [](Image& f) { Store32(f.Item(f.FirstLeaf(), 2) + 4, 0); }},
        Damage{"leaves at different depths",
               [](Image& f) {
                   // The root's first child replaced by a leaf: in order, but one level short.
                   f.SetChild(f.Root(), 0, f.FirstLeaf());
               }},
        Damage{"chain of empty pages deeper than any real tree", [](Image& f) {
                   // 40 branch pages without keys, each leading to the next, then a leaf.
                   std::string& bytes = f.bytes();
                   const uint32_t first = static_cast<uint32_t>(bytes.size());
                   const uint32_t leaf = f.FirstLeaf();
                   std::string template_page = bytes.substr(leaf, 1024);
                   for (int i = 0; i < 40; ++i) {
                       bytes += template_page;
                       const uint32_t page = first + 1024 * i;
                       Store16(f.At(page), 0);
                       f.SetChild(page, 0, i == 39 ? leaf : page + 1024);
                   }
                   Store32(f.At(4), first);
               }}));

}  // namespace
