/*
 * Turns lists of tab-separated words into text that ends in a check line holding a 32-bit FNV-1a
 * hash of everything before it, and turns such text back into lines only when that check line is
 * present, starts a line and matches. SealText and UnsealText both hash through CheckLine, so both
 * sides hash exactly the same body bytes. ReadSealedFile sizes a buffer from fstat, reads the file
 * whole with PreadAll and hands the text to UnsealText.
 */
#include "store/files/sealed_text.h"

#include <sys/stat.h>

#include <cstdint>
#include <cstdio>

#include "store/files/file_io.h"
#include "store/files/file_system.h"

namespace store {
namespace {

// Both the file size and the text size are checked against this before any parsing or allocation.
constexpr size_t kMaxSealedBytes = 64 * 1024;

std::string CheckLine(std::string_view body) {
    uint32_t hash = 2166136261u;  // FNV-1a
    for (unsigned char c : body) hash = (hash ^ c) * 16777619u;
    char line[32];
    // %08x always prints eight hex digits, so the line is 15 bytes ("check", tab, eight digits,
    // '\n') and fits the buffer.
    std::snprintf(line, sizeof line, "check\t%08x\n", hash);
    return line;
}

}  // namespace

std::string SealText(const std::vector<SealedLine>& lines) {
    std::string body;
    for (const SealedLine& line : lines) {
        for (size_t i = 0; i < line.size(); ++i) body += (i == 0 ? "" : "\t") + line[i];
        body += '\n';
    }
    return body + CheckLine(body);
}

bool UnsealText(std::string_view text, std::vector<SealedLine>* lines, std::string* why) {
    lines->clear();
    if (text.size() > kMaxSealedBytes) return *why = "it is too large", false;
    // rfind takes the last "check\t"; it counts only when it starts the text or follows a line
    // end, so a word ending in "check" inside a line is not taken for the seal.
    const size_t check_at = text.rfind("check\t");
    if (check_at == std::string_view::npos || (check_at != 0 && text[check_at - 1] != '\n'))
        return *why = "it is cut short", false;
    const std::string_view body = text.substr(0, check_at);
    // The tail must equal the whole check line, newline included, so any bytes after it also fail
    // the match.
    if (text.substr(check_at) != CheckLine(body)) return *why = "its checksum does not match", false;
    for (size_t at = 0; at < body.size();) {
        const size_t end = body.find('\n', at);
        // The check line starts the text or follows '\n', so a non-empty body always ends in '\n'
        // and find never returns npos here.
        const std::string_view line = body.substr(at, end - at);
        SealedLine words;
        for (size_t from = 0;;) {
            const size_t tab = line.find('\t', from);
            // Adjacent tabs give empty words, and a line with no tab gives one word, so every line
            // yields at least one word.
            words.emplace_back(line.substr(from, tab - from));
            if (tab == std::string_view::npos) break;
            from = tab + 1;
        }
        lines->push_back(std::move(words));
        at = end + 1;
    }
    return true;
}

bool ReadSealedFile(int fd, std::vector<SealedLine>* lines, std::string* why) {
    struct stat st;
    if (Files().Fstat(fd, &st) != 0 || st.st_size < 0) return *why = "it cannot be read", false;
    // Checked before allocating, so an oversized file costs no buffer.
    if (static_cast<size_t>(st.st_size) > kMaxSealedBytes) return *why = "it is too large", false;
    std::string text(static_cast<size_t>(st.st_size), '\0');
    // An empty file skips the read and then fails in UnsealText as cut short.
    if (!text.empty() && !PreadAll(fd, text.data(), text.size(), 0)) return *why = "it cannot be read", false;
    return UnsealText(text, lines, why);
}

}  // namespace store
