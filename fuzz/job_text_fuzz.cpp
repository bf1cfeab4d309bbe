// The @TAG job reader on arbitrary bytes: reading never fails badly, and what was read can be
// written and read again to the same text once the formats' rounding has settled.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "job/hformula.h"

namespace {

std::string WriteJob(HFormula& job) {
    char* buffer = nullptr;
    size_t size = 0;
    std::FILE* file = open_memstream(&buffer, &size);
    job.Write(file, nullptr);
    std::fclose(file);
    std::string text(buffer, size);
    std::free(buffer);
    return text;
}

int ReadJob(HFormula& job, const std::string& text) {
    std::FILE* file = fmemopen(const_cast<char*>(text.data()), text.size(), "r");
    if (file == nullptr) return 0;  // fmemopen refuses an empty buffer
    const int result = job.TxtRead(file);
    std::fclose(file);
    return result;
}

bool FitsTheReader(const std::string& text) {
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        if (end - start >= 511) return false;
        start = end + 1;
    }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    HFormula::AcceptExtAdditive = data[0] & 1;
    const std::string text(reinterpret_cast<const char*>(data + 1), size - 1);
    HFormula job;
    const int result = ReadJob(job, text);
    if (result != 0 && result != 1) std::abort();
    // One round settles what the formats round (a value of 0.00002 is written "0.0000", read back
    // as 0 and then written "0.0"); from then on the writer's text is a fixed point, unless a
    // written line is too long for the reader's buffer (its tail is then read as a line of its own).
    HFormula once, twice;
    ReadJob(once, WriteJob(job));
    const std::string settled = WriteJob(once);
    ReadJob(twice, settled);
    if (FitsTheReader(settled) && WriteJob(twice) != settled) std::abort();
    return 0;
}
