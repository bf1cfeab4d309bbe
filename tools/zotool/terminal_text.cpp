#include "zotool/terminal_text.h"

#include <cstdio>

#include "platform/code_page.h"

namespace zotool {
namespace {

constexpr unsigned kUtf8 = 65001;

std::string Hex(const char* format, unsigned char c) {
    char text[8];
    std::snprintf(text, sizeof text, format, c);
    return text;
}

// The length of the UTF-8 character starting at `at`, 0 when none starts there whole.
size_t CharacterLength(const std::string& text, size_t at) {
    const auto c = static_cast<unsigned char>(text[at]);
    const size_t length = c < 0x80             ? 1
                          : (c & 0xE0) == 0xC0 ? 2
                          : (c & 0xF0) == 0xE0 ? 3
                          : (c & 0xF8) == 0xF0 ? 4
                                               : 0;
    if (length == 0 || at + length > text.size()) return 0;
    for (size_t i = 1; i < length; ++i) {
        if ((static_cast<unsigned char>(text[at + i]) & 0xC0) != 0x80) return 0;
    }
    return length;
}

// Stored text in UTF-8, with every control character, and every byte the code page does not
// define (kept as it was by the conversion), written by `escape`; `quote` may mark the others.
template <typename Escape>
std::string Utf8Of(const std::string& stored, Escape escape, bool quote) {
    const std::string text = platform::ConvertCodePage(stored, platform::AnsiCodePage(), kUtf8);
    std::string out;
    for (size_t at = 0; at < text.size();) {
        const size_t length = CharacterLength(text, at);
        const auto c = static_cast<unsigned char>(text[at]);
        if (length == 0 || c < 0x20 || c == 0x7F) {
            out += escape(c);
            ++at;
        } else {
            if (quote && (c == '"' || c == '\\')) out += '\\';
            out.append(text, at, length);
            at += length;
        }
    }
    return out;
}

}  // namespace

std::optional<std::string> StoredFromTyped(const std::string& typed) {
    const unsigned page = platform::AnsiCodePage();
    std::string stored = platform::ConvertCodePage(typed, kUtf8, page);
    // The conversion keeps what it cannot convert as it was: only a text that comes back the same
    // was converted whole.
    if (platform::ConvertCodePage(stored, page, kUtf8) != typed) return std::nullopt;
    return stored;
}

std::string ShownText(const std::string& stored) {
    return Utf8Of(
        stored, [](unsigned char c) { return Hex("\\x%02X", c); }, false);
}

size_t ShownWidth(const std::string& utf8) {
    size_t width = 0;
    for (char c : utf8) width += (static_cast<unsigned char>(c) & 0xC0) != 0x80 ? 1 : 0;
    return width;
}

std::string JsonText(const std::string& stored) {
    return "\"" +
           Utf8Of(
               stored, [](unsigned char c) { return Hex("\\u%04X", c); }, true) +
           "\"";
}

}  // namespace zotool
