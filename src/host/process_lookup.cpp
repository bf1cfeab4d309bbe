/*
 * Resolves program names to host paths and checks them before a start. A bare name with no
 * directory is searched only in PATH. Any other name goes through the stored-path mapping, placed
 * inside the working directory when it is relative. CheckExecutable returns the errors an exec
 * would give. HasDefaultApplication finds xdg-mime with the same PATH search and asks it whether
 * the file's type has an opener.
 */
#include "host/process_lookup.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <vector>

#include "host/process_spawn.h"
#include "platform/env.h"
#include "platform/host_path.h"

namespace process {
namespace {

// execvp's own default; the current directory is deliberately not part of it.
constexpr char kDefaultSearchPath[] = "/bin:/usr/bin";

// Backslashes count as well, because stored paths may use them.
bool IsSeparator(char c) { return c == '/' || c == '\\'; }

bool HasDirectoryPart(const std::string& file) {
    // A drive letter, as in "C:prog", counts as a directory part, so such a name is never searched
    // in PATH.
    if (file.size() >= 2 && file[1] == ':') return true;
    for (char c : file) {
        if (IsSeparator(c)) return true;
    }
    return false;
}

// Searches the PATH directories in order. Empty entries (which would mean the current
// directory) are skipped so that a file dropped into the working directory is never picked up
// by name.
bool FindInSearchPath(const std::string& name, std::string* path) {
    const std::string search = platform::GetEnvOr("PATH", kDefaultSearchPath);
    size_t start = 0;
    // The <= visits the entry after the last ":"; for "/bin:" it visits "/bin", then "", which is
    // skipped and ends the loop with start at 6.
    while (start <= search.size()) {
        size_t end = search.find(':', start);
        if (end == std::string::npos) end = search.size();
        const std::string dir = search.substr(start, end - start);
        if (!dir.empty()) {
            // A slash is added only when the directory lacks one: "/usr/bin/" and "ls" give
            // "/usr/bin/ls".
            std::string candidate = dir + (dir.back() == '/' ? "" : "/") + name;
            // A match that is not an executable regular file is passed over, and the search
            // continues with later directories.
            if (CheckExecutable(candidate) == 0) {
                *path = std::move(candidate);
                return true;
            }
        }
        start = end + 1;
    }
    return false;
}

std::string TrimmedLine(const std::string& text) {
    size_t end = text.find('\n');
    // Only the first line is kept; any trailing carriage return, blanks and tabs are removed
    // below.
    std::string line = text.substr(0, end);
    while (!line.empty() && (line.back() == '\r' || line.back() == ' ' || line.back() == '\t'))
        line.pop_back();
    return line;
}

// One answer from xdg-mime, or "" when it has none.
std::string AskXdgMime(const std::string& xdg_mime, const std::string& question, const std::string& subject) {
    std::string output;
    // A failed run gives "", the same as an empty answer.
    if (!RunForOutput(xdg_mime, {xdg_mime, "query", question, subject}, &output)) return "";
    return TrimmedLine(output);
}

}  // namespace

int LocateProgram(const std::string& file, const std::string& directory, std::string* path) {
    if (file.empty()) return ENOENT;
    // A bare name with a directory is not searched in PATH; it is taken inside the directory
    // below.
    if (!HasDirectoryPart(file) && directory.empty()) return FindInSearchPath(file, path) ? 0 : ENOENT;
    std::string stored = file;
    // Absolute stored names ignore the directory. A directory not ending in a separator gets "/":
    // "C:\tools" and "a.exe" give "C:\tools/a.exe" before mapping.
    if (!directory.empty() && !platform::IsAbsoluteStoredPath(file)) {
        stored = directory + (IsSeparator(directory.back()) ? "" : "/") + file;
    }
    // On this path, ENOENT comes only from a failed mapping.
    return platform::HostPath(stored, path) ? 0 : ENOENT;
}

int LocateDirectory(const std::string& directory, std::string* path) {
    std::string host;
    if (!platform::HostPath(directory, &host)) return ENOENT;
    struct stat st;
    // The stat errno, such as ENOENT or EACCES, is passed on unchanged.
    if (::stat(host.c_str(), &st) != 0) return errno;
    if (!S_ISDIR(st.st_mode)) return ENOTDIR;
    *path = std::move(host);
    return 0;
}

int CheckExecutable(const std::string& path) {
    struct stat st;
    if (::stat(path.c_str(), &st) != 0) return errno;
    // A directory or device gives EACCES, the error exec gives for it.
    if (!S_ISREG(st.st_mode)) return EACCES;
    return ::access(path.c_str(), X_OK) == 0 ? 0 : errno;
}

bool HasDefaultApplication(const std::string& path) {
    struct stat st;
    // Directories and missing files give false before xdg-mime is looked for.
    if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return false;  // only documents
    std::string xdg_mime;
    if (!FindInSearchPath("xdg-mime", &xdg_mime)) return false;
    const std::string type = AskXdgMime(xdg_mime, "filetype", path);
    // Both queries must answer: first the file's MIME type, then the default program for that
    // type.
    return !type.empty() && !AskXdgMime(xdg_mime, "default", type).empty();
}

}  // namespace process
