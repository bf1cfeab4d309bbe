/*
 * Builds the texts shown for dispenser error codes. Each form of Zo_GetHwErrorString finds a
 * message, either looked up in a message table and cut to 81 characters or passed in as text. It
 * swaps in the default text when the message is empty, then writes the code in hex in front,
 * through CodeResult or its text equivalent. Each form keeps its result in its own thread_local
 * string, so the returned pointer is valid only until the same thread calls that form again.
 * Zo_GetLastErrorMessage shows errno as a notice instead of returning text.
 */
#include "common/zo_error_text.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "common/zo_text.h"
#include "platform/app_dir.h"
#include "platform/notice.h"

namespace {

constexpr size_t kTextLength = 81;

// A null text reads as empty, and a 100-character message keeps its first 81 characters.
std::string First81(const char* text) {
    std::string cut = text != nullptr ? text : "";
    if (cut.size() > kTextLength) cut.resize(kTextLength);
    return cut;
}

const char* OrEmpty(const char* text) { return text != nullptr ? text : ""; }

// The first snprintf, given no buffer, only measures the text; the second writes into the string's
// own storage. The +1 covers the terminator, which falls on the slot the string already keeps
// after its last character. A format error gives a negative length and so an empty string.
std::string Format(const char* format, auto... values) {
    const int length = std::snprintf(nullptr, 0, format, values...);
    std::string text(static_cast<size_t>(length > 0 ? length : 0), '\0');
    std::snprintf(text.data(), text.size() + 1, format, values...);
    return text;
}

// The message of `code` with " N. %3d" of `number` when it is at least 1.
std::string NumberedMessage(Zo_MessageTable* table, int32_t code, int number) {
    // The table text may hold up to 126 characters, the lookup's limit, but only the first 81 are
    // kept before the number is added.
    std::string text = First81(Zo_LookupMessage(table, code).c_str());
    if (number >= 1) {
        // Only blanks are trimmed, because stored fields keep their trailing blanks; without this,
        // "Paper jam   " would leave a gap before the suffix. With number 7 the suffix is " N.
        // 7", since %3d pads to three places.
        Zo_StringTrim(&text, " ");
        text += Format(" N. %3d", number);
    }
    return text;
}

// The result shared by the numeric forms; `code` is printed as the unsigned 32-bit word it is.
std::string CodeResult(int32_t code, const char* prefix, std::string text, const char* default_text) {
    if (text.empty() && default_text != nullptr) text = First81(default_text);
    // Going through uint32_t makes a negative code print as its full 32-bit word: -1 gives
    // FFFFFFFF, while 0x1A gives 001A because %04X pads to at least four digits.
    const unsigned hex = static_cast<uint32_t>(code);
    if (prefix != nullptr) return Format("%04X%s%s", hex, prefix, text.c_str());
    // Without a prefix the code also appears in decimal, so 0x1A gives "001A\t (26) " followed by
    // the text.
    return Format("%04X\t (%d) %s", hex, static_cast<int>(code), text.c_str());
}

}  // namespace

const char* Zo_GetHwErrorString(int32_t code, int number, Zo_MessageTable* table, const char* prefix,
                                const char* default_text) {
    thread_local std::string result;
    result = CodeResult(code, prefix, NumberedMessage(table, code, number), default_text);
    return result.c_str();
}

const char* Zo_GetHwErrorString(bool split, int32_t code, Zo_MessageTable* table, const char* prefix,
                                const char* default_text, int* group, int* number) {
    thread_local std::string result;
    int code_group = -1;
    int code_number = 0;
    // Example: 0x0312 gives group 0x0300 and number 0x12 (18), so the message of 0x0300 is shown
    // with " N.  18". Group 0x0300 with number 0 gets no suffix, because NumberedMessage adds one
    // only from 1 up.
    if (split) {
        const int32_t high = code & 0xFF00;
        if (code != 0x7007 && high < 0x8000) {
            code_group = high;
            code_number = code & 0xFF;
        }
    }
    // These are written even without split, as group -1 and number 0.
    if (group != nullptr) *group = code_group;
    if (number != nullptr) *number = code_number;
    // The result still prints the whole code, so 0x0312 shows as "0312" even though its text came
    // from 0x0300.
    const std::string text = code_group != -1 ? NumberedMessage(table, code_group, code_number)
                                              : First81(Zo_LookupMessage(table, code).c_str());
    result = CodeResult(code, prefix, text, default_text);
    return result.c_str();
}

const char* Zo_GetHwErrorString(const char* code_text, const char* prefix, const char* text,
                                const char* default_text) {
    thread_local std::string result;
    // Unlike the table forms, a text passed in is used whole; only the default is cut to 81
    // characters.
    std::string message = OrEmpty(text);
    if (message.empty() && default_text != nullptr) message = First81(default_text);
    const char* code = OrEmpty(code_text);
    // The leading number, held like the 32-bit long of the stored codes.
    const long n = std::min(std::strtol(code, nullptr, 10), static_cast<long>(INT32_MAX));
    // Example: "42" becomes "002A\t (42) " plus the text, while "E12" is not a number and prints
    // as "E12\t (E12) " plus the text.
    if (n >= 1) {
        result = CodeResult(static_cast<int32_t>(n), prefix, message, nullptr);
    } else if (prefix != nullptr) {
        result = Format("%s%s%s", code, prefix, message.c_str());
    } else {
        result = Format("%s\t (%s) %s", code, code, message.c_str());
    }
    return result.c_str();
}

void Zo_GetLastErrorMessage(bool skip_when_none) {
    // errno is copied first, because the calls below may change it.
    const int error = errno;
    if (skip_when_none && error == 0) return;
    char buffer[256];
    // GNU strerror_r: the text may be a static string rather than the buffer.
    const char* text = strerror_r(error, buffer, sizeof buffer);
    platform::Notify(platform::ApplicationName(), text);
}
