/*
 * Looks up message texts. It formats the code, and the program when given, into the key that index
 * 1 is built on, then reads the "STRING" field of the found record, cut to 126 characters.
 */
#include "common/zo_message_table.h"

#include <cstdio>

namespace {

constexpr size_t kMessageLength = 126;

std::string LookupKey(Zo_MessageTable* table, const char* key) {
    if (table == nullptr || !table->IsOpen() || !table->SeekKey(key)) return "";
    std::string text = table->ReadField("STRING");
    if (text.size() > kMessageLength) text.resize(kMessageLength);
    return text;
}

}  // namespace

std::string Zo_LookupMessage(Zo_MessageTable* table, int32_t code) {
    char key[32];
    // %5ld right-aligns the code in five places, so code 42 gives "   42"; with program 3 the key
    // is "   42 3".
    std::snprintf(key, sizeof key, "%5ld", static_cast<long>(code));
    return LookupKey(table, key);
}

std::string Zo_LookupMessage(Zo_MessageTable* table, int32_t code, int program) {
    char key[48];
    std::snprintf(key, sizeof key, "%5ld%2d", static_cast<long>(code), program);
    return LookupKey(table, key);
}
