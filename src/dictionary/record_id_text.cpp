#include "dictionary/record_id_text.h"

#include <charconv>
#include <cstdio>
#include <cstring>
#include <string_view>

namespace {

constexpr const char* kIdNames[] = {"ID", "PROD_KEY", "SUBP_KEY", "DOMIN", "CONTR", "SDOM1", "SDOM2"};

}  // namespace

bool IsRecordIdField(const char* name) {
    const std::string_view field(name);
    for (const char* id : kIdNames) {
        if (field == id) return true;
    }
    return field.starts_with("ID_") || (field.size() > 3 && field.ends_with("_ID"));
}

std::optional<std::string> AlignedRecordId(const std::string& stored, bool fromNumber, int width) {
    const size_t first = stored.find_first_not_of(' ');
    if (first == std::string::npos) return std::nullopt;
    const size_t last = stored.find_last_not_of(' ');
    // A left-aligned id was never found by a seek: it stays as it was, not found as before.
    if (!fromNumber && last + 1 != stored.size()) return std::nullopt;
    long value = 0;
    const char* begin = stored.data() + first;
    const char* end = stored.data() + last + 1;
    auto [stop, ec] = std::from_chars(begin, end, value);
    if (ec != std::errc() || stop != end) return std::nullopt;
    char buf[32];
    const int n = std::snprintf(buf, sizeof buf, "%*ld", width, value);
    if (n < 0 || n > width) return std::nullopt;  // does not fit: copied (and cut) as text
    return std::string(buf, static_cast<size_t>(n));
}
