/*
 * Trims, deletes and splits 8-bit text without cutting double-byte characters. The trim, delete
 * and split routines walk forwards from the first byte, using CharLength to step one or two bytes,
 * because only from the start can a byte be known to be a lead or a trailing byte. Only
 * single-byte characters are matched against trim sets or separators, so a trailing byte equal to
 * a blank or a comma is never taken for one.
 */
#include "common/zo_text.h"

#include <cstring>
#include <vector>

#include "platform/code_page.h"

namespace {

// Byte length of the character starting at `position`: 2 for a lead byte with its partner.
size_t CharLength(const std::string& text, size_t position, unsigned code_page) {
    const bool lead = platform::IsLeadByte(code_page, static_cast<unsigned char>(text[position]));
    // A lead byte in the last position has no partner and counts as a single byte.
    return lead && position + 1 < text.size() ? 2 : 1;
}

bool InSet(const std::string& text, size_t position, size_t length, const char* characters) {
    // The '\0' test matters because strchr also finds the terminator of `characters`; without it a
    // zero byte inside the text would count as a member of every set.
    return length == 1 && text[position] != '\0' && std::strchr(characters, text[position]) != nullptr;
}

bool NoSet(const char* characters) { return characters == nullptr || *characters == '\0'; }

// Byte positions of `separator` in `text`, double-byte characters stepped over whole.
std::vector<size_t> SeparatorPositions(const std::string& text, char separator) {
    const unsigned code_page = platform::AnsiCodePage();
    std::vector<size_t> positions;
    for (size_t position = 0; position < text.size();) {
        const size_t length = CharLength(text, position, code_page);
        if (length == 1 && text[position] == separator) positions.push_back(position);
        position += length;
    }
    return positions;
}

}  // namespace

void Zo_StringLtrim(std::string* text, const char* characters) {
    if (text == nullptr || NoSet(characters)) return;
    const unsigned code_page = platform::AnsiCodePage();
    size_t position = 0;
    while (position < text->size()) {
        const size_t length = CharLength(*text, position, code_page);
        if (!InSet(*text, position, length, characters)) break;
        position += length;
    }
    text->erase(0, position);
}

void Zo_StringRtrim(std::string* text, const char* characters) {
    if (text == nullptr || NoSet(characters)) return;
    // Walk forwards: only a forward walk knows where characters start in double-byte text.
    const unsigned code_page = platform::AnsiCodePage();
    // run_start marks where the current run of set characters began, and any other character
    // resets it, so after the walk it holds the start of the trailing run. Example: "ab  c  "
    // trimmed of " " ends with run_start 5 and becomes "ab  c".
    size_t run_start = std::string::npos;
    for (size_t position = 0; position < text->size();) {
        const size_t length = CharLength(*text, position, code_page);
        if (!InSet(*text, position, length, characters)) {
            run_start = std::string::npos;
        } else if (run_start == std::string::npos) {
            run_start = position;
        }
        position += length;
    }
    if (run_start != std::string::npos) text->erase(run_start);
}

void Zo_StringTrim(std::string* text, const char* characters) {
    // A text made only of set characters is already emptied by the Rtrim call.
    Zo_StringRtrim(text, characters);
    Zo_StringLtrim(text, characters);
}

void Zo_StringDelete(std::string* text, int position, int n) {
    if (text == nullptr || position < 0 || static_cast<size_t>(position) >= text->size() || n <= 0) return;
    // Half a double-byte character left behind would pair with the next byte and read as
    // another character: every character with a byte in the range goes whole.
    const unsigned code_page = platform::AnsiCodePage();
    const size_t first = static_cast<size_t>(position);
    const size_t last = first + static_cast<size_t>(n);  // one past the range, in bytes
    // start backs up to the first byte of the character that holds `position`: with a double-byte
    // character at bytes 2-3, position 3 gives start 2.
    size_t start = 0;
    while (start < text->size()) {
        const size_t length = CharLength(*text, start, code_page);
        if (start + length > first) break;
        start += length;
    }
    size_t end = start;
    while (end < text->size() && end < last) end += CharLength(*text, end, code_page);
    text->erase(start, end - start);
}

int Zo_StringEmpty(const char* text) {
    if (text == nullptr) return 1;
    while (*text == ' ') ++text;
    return *text == '\0' ? 1 : 0;
}

int Zo_StringParse_GetNum(const char* text, char separator) {
    if (text == nullptr || *text == '\0') return 0;
    const std::vector<size_t> separators = SeparatorPositions(text, separator);
    // A separator in the last byte adds no item, so "a,b," gives 2, while "a,,b" counts its empty
    // middle item and gives 3.
    const bool text_after_last = separators.empty() || separators.back() + 1 < std::strlen(text);
    return static_cast<int>(separators.size()) + (text_after_last ? 1 : 0);
}

bool Zo_StringParse_GetItem(std::string* item, const char* text, int index, char separator) {
    // Counting first rejects a null text and any index past the last item, so separators[index -
    // 1] below is always in range.
    if (index < 0 || index >= Zo_StringParse_GetNum(text, separator)) return false;
    const std::vector<size_t> separators = SeparatorPositions(text, separator);
    // Item i runs from just after separator i-1 up to separator i, or to the end of the text for
    // the last item: in "a,,b", index 1 is empty and index 2 is "b".
    const size_t start = index == 0 ? 0 : separators[index - 1] + 1;
    const size_t end = static_cast<size_t>(index) < separators.size() ? separators[index] : std::strlen(text);
    if (item != nullptr) item->assign(text + start, end - start);
    return true;
}
