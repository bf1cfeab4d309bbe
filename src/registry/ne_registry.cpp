/*
 * Wraps registry calls for character buffers: input is read up to the first NUL or `size`
 * characters, the call runs on a std::string, and its result is copied back.
 */
#include "registry/ne_registry.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "registry/datactl.h"
#include "registry/locations.h"

namespace {

void CopyBack(const std::string& text, char* buffer, int size) {
    // An empty result leaves the caller's buffer untouched, so NEZO_CheckDatactl then keeps the
    // roots passed in.
    if (text.empty() || buffer == nullptr || size <= 0) return;
    const size_t n = std::min(text.size(), static_cast<size_t>(size - 1));
    std::memcpy(buffer, text.data(), n);
    buffer[n] = '\0';
}

}  // namespace

void NEZO_CheckDatactl(bool scan, char* roots, int size) {
    std::string text = roots != nullptr ? std::string(roots, strnlen(roots, size > 0 ? size : 0)) : "";
    Zo_CheckDatactl(scan, roots != nullptr ? &text : nullptr);
    CopyBack(text, roots, size);
}

bool NEZO_LocalPathEx(char* path, int size) {
    std::string text;
    const bool done = Zo_LocalPathEx(text) == 1;
    CopyBack(text, path, size);
    return done;
}

int NEZO_SetDatactlDbHandle(Wdbase* db) { return Zo_SetDatactlDbHandle(db); }
