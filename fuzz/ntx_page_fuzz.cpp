// NTX reader, cursor, updates and tree check on arbitrary pages.
// Input: byte 0 picks the key size, byte 1 the flags (bit 0 unique, bit 1 descending, bit 2
// "the rest is the whole file"); otherwise a valid header is made for that key size and the
// rest of the input becomes the tree pages, the root being the last page.
#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include "store/ntx/ntx_file.h"
#include "store/ntx/ntx_format.h"

namespace {

std::string MakeFile(const uint8_t* data, size_t size) {
    const int key_size = 1 + data[0] % 40;
    const uint8_t flags = data[1];
    std::string pages(reinterpret_cast<const char*>(data + 2), size - 2);
    if (flags & 4) return pages;
    pages.resize((pages.size() + 1023) / 1024 * 1024);
    if (pages.empty()) pages.assign(1024, '\0');
    store::ntx::Header header;
    header.geometry.key_size = key_size;
    header.geometry.item_size = key_size + 8;
    header.geometry.max_items = store::ntx::MaxItemsForKeySize(key_size);
    header.geometry.half = header.geometry.max_items / 2;
    header.head.root = static_cast<uint32_t>(pages.size());  // the last page
    header.expression = "KEY";
    header.unique = flags & 1;
    header.descending = flags & 2;
    std::string file(1024, '\0');
    store::ntx::EncodeHeader(header, reinterpret_cast<uint8_t*>(file.data()));
    return file + pages;
}

void Exercise(store::NtxFile& file, const uint8_t* data, size_t size) {
    int steps = 0;
    for (bool on = file.First(); on && steps < 100000; on = file.Next()) ++steps;
    steps = 0;
    for (bool on = file.Last(); on && steps < 100000; on = file.Prev()) ++steps;
    const std::string key(reinterpret_cast<const char*>(data), std::min<size_t>(size, file.KeySize()));
    file.Seek(key);
    file.Next();
    file.Prev();
    std::vector<store::NtxEntry> entries;
    file.Verify(&entries);
    if (key.size() == static_cast<size_t>(file.KeySize())) {
        file.Insert(key, 7);
        file.SeekEntry(key, 7);
        file.Remove(key, 7);
        file.Remove(key, 1);
    }
    file.Verify();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2 || size > 64 * 1024) return 0;
    static const std::string path = std::string(getenv("TMPDIR") ? getenv("TMPDIR") : "/tmp") +
                                    "/ntx_page_fuzz_" + std::to_string(getpid());
    std::ofstream(path, std::ios::binary | std::ios::trunc) << MakeFile(data, size);
    store::NtxFile file;
    if (file.Open(path, false)) Exercise(file, data + 2, size - 2);
    file.Close();
    unlink(path.c_str());
    return 0;
}
