/*
 * Scans /proc for a process by executable name. For each numeric entry it reads the exe link,
 * strips a trailing deleted mark and compares the last path component with the name, keeping the
 * lowest matching id.
 */
#include "host/process_table.h"

#include <dirent.h>
#include <unistd.h>

#include <memory>

namespace process {
namespace {

constexpr char kDeletedMark[] = " (deleted)";

bool ReadExecutable(const std::string& proc_entry, std::string* path) {
    char buffer[4096];
    ssize_t length = ::readlink((proc_entry + "/exe").c_str(), buffer, sizeof buffer);
    // readlink does not end the text with a null; a result that fills the whole buffer may be cut
    // short, so it is refused.
    if (length <= 0 || static_cast<size_t>(length) >= sizeof buffer) return false;
    path->assign(buffer, static_cast<size_t>(length));
    // A program replaced on disk while running still counts under its name.
    const std::string mark = kDeletedMark;
    if (path->size() > mark.size() && path->compare(path->size() - mark.size(), mark.size(), mark) == 0) {
        path->resize(path->size() - mark.size());
    }
    return true;
}

uint32_t ProcessId(const char* entry_name) {
    uint32_t id = 0;
    for (const char* c = entry_name; *c != '\0'; ++c) {
        // The bound checked before multiplying keeps the id within 32 bits; a non-digit, as in
        // self, gives 0, and so does an empty name.
        if (*c < '0' || *c > '9' || id > 100000000u) return 0;
        id = id * 10 + static_cast<uint32_t>(*c - '0');
    }
    return id;
}

}  // namespace

bool ProcessListAvailable() {
    std::string self;
    return ReadExecutable("/proc/self", &self);
}

uint32_t FindProcessByExecutableName(const std::string& name) {
    if (name.empty()) return 0;
    std::unique_ptr<DIR, int (*)(DIR*)> proc(::opendir("/proc"), ::closedir);
    if (!proc) return 0;
    uint32_t found = 0;
    std::string executable;
    while (const dirent* entry = ::readdir(proc.get())) {
        const uint32_t id = ProcessId(entry->d_name);
        // An id above the best found so far cannot lower it, so its link is never read.
        if (id == 0 || (found != 0 && id > found)) continue;
        if (!ReadExecutable(std::string("/proc/") + entry->d_name, &executable)) continue;
        const size_t slash = executable.rfind('/');
        if (executable.compare(slash == std::string::npos ? 0 : slash + 1, std::string::npos, name) == 0) {
            found = id;
        }
    }
    return found;
}

}  // namespace process
