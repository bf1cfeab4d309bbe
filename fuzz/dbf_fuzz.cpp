// The table reader on arbitrary bytes: header and descriptors, record count against the file
// size, every record and every field decoded, keys made for every field. The bytes live in an
// in-memory file so that the reader's own file access (mapping, re-reading the size) runs too.
#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "store/dbf/dbf_block_reader.h"
#include "store/dbf/dbf_codec.h"
#include "store/dbf/dbf_file.h"
#include "store/dbf_record_view.h"
#include "store/key_encoding.h"

namespace {

int MemoryFile() {
    static int fd = memfd_create("dbf_fuzz", 0);
    return fd;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    int fd = MemoryFile();
    if (fd < 0 || ftruncate(fd, 0) != 0) return 0;
    if (size > 0 && pwrite(fd, data, size, 0) != static_cast<ssize_t>(size)) return 0;
    std::string path = "/proc/self/fd/" + std::to_string(fd);

    store::DbfFile dbf;
    std::string error;
    if (!dbf.Open(path, true, &error)) return 0;
    std::string record(static_cast<size_t>(dbf.RecordLength()), ' ');
    store::DbfRecordView view(dbf);
    view.Set(record.data(), 0);
    // One key per field (the commonest index key is a bare field name).
    std::vector<std::unique_ptr<store::IndexKey>> keys;
    for (int i = 0; i < dbf.FieldCount() && i < 8; ++i) {
        keys.push_back(store::IndexKey::Compile(dbf.Field(i).name, view, &error));
    }
    double sum = 0;
    std::string key;
    for (int32_t r = 1; dbf.ReadRecord(r, record.data()); ++r) {
        view.Set(record.data(), r);
        for (int i = 0; i < dbf.FieldCount(); ++i) {
            sum += store::DecodeFieldNumber(dbf.Field(i), view.FieldBytes(i));
            sum += store::DecodeFieldLogical(view.FieldBytes(i)) ? 1 : 0;
        }
        for (const auto& k : keys) {
            if (k != nullptr) k->Make(view, &key);
        }
    }
    // The one-pass block reader must hand out exactly the records read one by one.
    store::DbfBlockReader records(dbf, dbf.RecordCount());
    int32_t recno = 0;
    while (const char* bytes = records.Next(&recno)) {
        if (!dbf.ReadRecord(recno, record.data()) || std::memcmp(bytes, record.data(), record.size()) != 0) {
            __builtin_trap();
        }
    }
    // Keeps the decoding from being optimised away.
    return sum != sum ? -1 : 0;
}
