// Structure dictionary reader on arbitrary file contents: every table of the catalogue is read
// from the bytes, as the extended table set would when it creates or converts a table.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "dictionary/dictionary_file.h"
#include "tables/catalogue.h"

namespace {

// One file for the whole run, rewritten per input.
const std::string& DictionaryPath() {
    static const std::string path = [] {
        std::string pattern = "/tmp/zo-dictionary-fuzz-XXXXXX";
        int fd = mkstemp(pattern.data());
        if (fd < 0) std::abort();
        close(fd);
        return pattern;
    }();
    return path;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::FILE* f = std::fopen(DictionaryPath().c_str(), "wb");
    if (f == nullptr) return 0;
    std::fwrite(data, 1, size, f);
    std::fclose(f);
    for (int spec = 0; spec < Y_N_MAX; ++spec) {
        dictionary::DictionaryTable table;
        if (dictionary::ReadDictionaryTable(DictionaryPath(), ZoGetFileInfo(spec)->name, &table)) {
            for (const auto& field : table.fields) {
                if (field.name.empty() || field.name.size() > 10 || field.length < 1) std::abort();
                dictionary::FieldTextFormat(field.type, field.length, field.decimals);
            }
        }
    }
    return 0;
}
