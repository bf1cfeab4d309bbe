// Formula text reader and writer on arbitrary text: counting, parsing and rescaling must agree,
// and no rewritten formula may hold a number that is not finite.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "formula/yformula.h"

namespace {

bool HoldsNonNumber(const std::string& text) {
    return text.find("inf") != std::string::npos || text.find("nan") != std::string::npos ||
           text.find("INF") != std::string::npos || text.find("NAN") != std::string::npos;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // The first byte chooses the decimals and the form of the rewrite.
    if (size == 0) return 0;
    const int decimals = data[0] % 16;
    const bool exponent_form = (data[0] & 0x80) != 0;
    const std::string text(reinterpret_cast<const char*>(data + 1), size - 1);

    yformula f;
    f.set(text);
    const int count = f.count();
    std::vector<int32_t> ids;
    std::vector<double> quantities;
    if (f.parse(&ids, &quantities) != count) std::abort();
    if (count >= 0 && ids.size() != static_cast<size_t>(count)) std::abort();

    const std::string before = f.get();
    if (f.resize(3.0, 7.0, decimals, exponent_form)) {
        if (HoldsNonNumber(f.get()) || f.count() < 0 || f.count() > count) std::abort();
    } else if (before != f.get()) {
        std::abort();  // a refused rewrite changes nothing
    }
    return 0;
}
