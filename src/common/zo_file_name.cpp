/*
 * Splits and builds stored file paths. Every separator search goes through LastSeparator, which
 * walks the bytes from the start in the workstation's ANSI code page, so the second byte of a
 * double-byte character is never taken for a backslash.
 */
#include "common/zo_file_name.h"

#include <cstring>

#include "platform/app_dir.h"
#include "platform/code_page.h"

namespace {

bool IsSeparator(char c) { return c == '\\' || c == '/'; }

// Byte position of the last separator, double-byte characters stepped over whole (a Shift-JIS
// trailing byte can be 0x5C, the backslash); npos when there is none.
size_t LastSeparator(const char* text, size_t size) {
    const unsigned code_page = platform::AnsiCodePage();
    size_t last = std::string::npos;
    for (size_t i = 0; i < size;) {
        // A lead byte in the last position has no partner, so it is read as a byte of its own.
        if (platform::IsLeadByte(code_page, static_cast<unsigned char>(text[i])) && i + 1 < size) {
            i += 2;
            continue;
        }
        if (IsSeparator(text[i])) last = i;
        ++i;
    }
    return last;
}

}  // namespace

const char* Zo_GetFileExt(const char* path) {
    if (path == nullptr) return nullptr;
    const size_t separator = LastSeparator(path, std::strlen(path));
    const char* name = separator == std::string::npos ? path : path + separator + 1;
    // strchr finds the first dot of the name: "C:\dir\file.tar.gz" gives ".tar.gz".
    return std::strchr(name, '.');
}

void Zo_GetFilePath(std::string* path) {
    if (path == nullptr) return;
    const size_t separator = LastSeparator(path->data(), path->size());
    if (separator == std::string::npos) {
        *path = ".\\";
    } else {
        // erase keeps the separator itself, so "C:\a\b.txt" becomes "C:\a\".
        path->erase(separator + 1);
    }
}

void Zo_GetFilePathName(std::string* path) {
    if (path == nullptr) return;
    const size_t dot = path->rfind('.');
    if (dot != std::string::npos) path->erase(dot);
}

void Zo_AddTrailingBackslash(std::string* path) {
    if (path == nullptr || path->empty()) return;
    const size_t separator = LastSeparator(path->data(), path->size());
    // A path that already ends in "/" or "\" is left as it is.
    if (separator == std::string::npos || separator + 1 != path->size()) path->push_back('\\');
}

std::string Zo_AddAppDirAndFile(std::string& file) {
    std::string full = platform::ApplicationDirectory();
    Zo_AddTrailingBackslash(&full);
    full += file;
    file = full;
    return full;
}
