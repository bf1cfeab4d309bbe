/*
 * Reads the two workstation code pages from the environment and converts text between pages with
 * iconv, naming page 65001 "UTF-8" and any other page "CP" plus its number. OemToAnsi and
 * AnsiToOem are conversions between those two configured pages, read again at each call.
 */
#include "platform/code_page.h"

#include <iconv.h>

#include <cerrno>
#include <charconv>

#include "platform/env.h"

namespace platform {
namespace {

unsigned CodePageFromEnv(const char* name, unsigned fallback) {
    const std::string text = GetEnvOr(name, "");
    unsigned value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The whole text must be a positive decimal number: "", "12x" and "0" all give the fallback.
    if (error != std::errc() || end != text.data() + text.size() || value == 0) return fallback;
    return value;
}

std::string IconvName(unsigned code_page) {
    if (code_page == 65001) return "UTF-8";
    return "CP" + std::to_string(code_page);
}

}  // namespace

unsigned AnsiCodePage() { return CodePageFromEnv("ZO_ACP", 1252); }

unsigned OemCodePage() { return CodePageFromEnv("ZO_OEMCP", 850); }

std::string ConvertCodePage(const std::string& text, unsigned from, unsigned to) {
    if (from == to || text.empty()) return text;
    // iconv_open takes the target page before the source page.
    iconv_t converter = iconv_open(IconvName(to).c_str(), IconvName(from).c_str());
    if (converter == reinterpret_cast<iconv_t>(-1)) return text;

    std::string out;
    char buffer[256];
    char* in = const_cast<char*>(text.data());
    size_t in_left = text.size();
    while (in_left > 0) {
        char* put = buffer;
        size_t room = sizeof buffer;
        // When the 256-byte buffer fills, iconv stops with E2BIG; what it produced so far is
        // appended and the loop calls again from where it stopped.
        const size_t done = iconv(converter, &in, &in_left, &put, &room);
        out.append(buffer, static_cast<size_t>(put - buffer));
        if (done == static_cast<size_t>(-1) && errno != E2BIG) {
            // A byte the source page does not define, or a character the target page lacks:
            // keep the byte and go on with the next one.
            out.push_back(*in);
            ++in;
            --in_left;
        }
    }
    iconv_close(converter);
    return out;
}

bool IsLeadByte(unsigned code_page, unsigned char byte) {
    // Only the four double-byte pages listed have lead bytes; single-byte pages, and UTF-8, never
    // report one.
    switch (code_page) {
        case 932:  // Shift-JIS
            return (byte >= 0x81 && byte <= 0x9F) || (byte >= 0xE0 && byte <= 0xFC);
        case 936:  // GBK
        case 949:  // Unified Hangul
        case 950:  // Big5
            return byte >= 0x81 && byte <= 0xFE;
        default:
            return false;
    }
}

std::string OemToAnsi(const std::string& text) {
    return ConvertCodePage(text, OemCodePage(), AnsiCodePage());
}

std::string AnsiToOem(const std::string& text) {
    return ConvertCodePage(text, AnsiCodePage(), OemCodePage());
}

}  // namespace platform
