/*
 * Turns the workstation's code page into one of three encodings and measures the character
 * starting at a position under it. UTF-8 is checked one sequence at a time: the lead byte chooses
 * the length and the allowed range of the second byte. Other pages are checked one byte at a time.
 * IsXmlCodePoint applies the same XML ranges to numbers, for character references.
 */
#include "output/xml_characters.h"

#include <strings.h>

#include <string>

#include "output/xml_text.h"

namespace {

// Only bytes below 0x20 count as controls here; 0x7F and every byte above it pass this test.
bool IsXmlControl(unsigned char byte) { return byte < 0x20 && byte != '\t' && byte != '\n' && byte != '\r'; }

// The five bytes windows-1252 assigns no character to.
bool UndefinedIn1252(unsigned char byte) {
    return byte == 0x81 || byte == 0x8D || byte == 0x8F || byte == 0x90 || byte == 0x9D;
}

bool IsContinuation(unsigned char byte) { return (byte & 0xC0) == 0x80; }

// Length of the well-formed UTF-8 sequence at `at` naming an XML character, 0 otherwise.
size_t Utf8CharacterAt(std::string_view text, size_t at) {
    // The caller guarantees that `at` lies inside the text; bytes after the lead are read only
    // after the length check below.
    const auto byte = [&](size_t i) { return static_cast<unsigned char>(text[at + i]); };
    const unsigned char lead = byte(0);
    if (lead < 0x80) return IsXmlControl(lead) ? 0 : 1;
    size_t length = 0;
    // Example: lead 0xE0 requires a second byte from 0xA0 to 0xBF, so E0 80 80 (an over-long form
    // of NUL) gives 0.
    unsigned char low = 0x80, high = 0xBF;  // the range of the second byte
    // Leads 0xC0 and 0xC1 could only start over-long two-byte forms, and leads from 0xF5 up would
    // go beyond U+10FFFF, so they all reach the rejecting branch.
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        if (lead == 0xE0) low = 0xA0;   // no over-long forms
        if (lead == 0xED) high = 0x9F;  // no surrogates
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        if (lead == 0xF0) low = 0x90;
        if (lead == 0xF4) high = 0x8F;  // nothing above U+10FFFF
    } else {
        return 0;
    }
    if (at + length > text.size() || byte(1) < low || byte(1) > high) return 0;
    for (size_t i = 2; i < length; ++i) {
        if (!IsContinuation(byte(i))) return 0;
    }
    // U+FFFE and U+FFFF are no characters.
    if (lead == 0xEF && byte(1) == 0xBF && (byte(2) == 0xBE || byte(2) == 0xBF)) return 0;
    return length;
}

}  // namespace

XmlEncoding DocumentEncoding() {
    std::string name;
    zo_GetXMLCharSet(name);
    return EncodingNamed(name);
}

XmlEncoding EncodingNamed(std::string_view name) {
    // strncasecmp compares only name.size() bytes, so the size test is what refuses a prefix such
    // as "utf". "UTF-8" matches, because case is ignored.
    if (strncasecmp(name.data(), "windows-1252", name.size()) == 0 && name.size() == 12)
        return XmlEncoding::kWindows1252;
    if (strncasecmp(name.data(), "utf-8", name.size()) == 0 && name.size() == 5) return XmlEncoding::kUtf8;
    return XmlEncoding::kOtherPage;
}

size_t XmlCharacterAt(std::string_view text, size_t at, XmlEncoding encoding) {
    if (at >= text.size()) return 0;
    const auto byte = static_cast<unsigned char>(text[at]);
    switch (encoding) {
        case XmlEncoding::kUtf8:
            return Utf8CharacterAt(text, at);
        case XmlEncoding::kWindows1252:
            return IsXmlControl(byte) || UndefinedIn1252(byte) ? 0 : 1;
        case XmlEncoding::kOtherPage:
            break;
    }
    // On these pages every byte, even within a multibyte character, is taken as a length-1
    // character.
    return IsXmlControl(byte) ? 0 : 1;
}

bool IsXmlCodePoint(unsigned long value) {
    if (value < 0x20) return value == '\t' || value == '\n' || value == '\r';
    return (value <= 0xD7FF) || (value >= 0xE000 && value <= 0xFFFD) ||
           (value >= 0x10000 && value <= 0x10FFFF);
}
