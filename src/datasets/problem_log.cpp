/*
 * Collects a run's failure and change entries in memory and appends them to a log file. Failed and
 * Changed format entries through Entry. Write joins the two lists into sections, each with a time
 * stamp, maps the stored path to a host path, and appends at the file's end. It removes an
 * oversized log first.
 */
#include "datasets/problem_log.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <cctype>
#include <cerrno>
#include <cstdio>

#include "platform/app_dir.h"
#include "platform/clock.h"
#include "platform/host_path.h"
#include "registry/locations.h"
#include "store/files/file_io.h"
#include "store/files/file_system.h"

namespace {

// Used as the log name when the program reports no name of its own.
constexpr const char* kFallbackName = "ZOTABLE";

std::string Entry(const std::string& table, int code, const std::string& dir, const std::string& file,
                  const std::string* detail) {
    // Only the table name and code go through snprintf, so only a very long table name is cut to
    // 64 bytes; dir and file are appended uncut.
    char head[64];
    std::snprintf(head, sizeof head, "%s: (%d) \"", table.c_str(), code);
    std::string line = head + dir + file + "\"";
    if (detail != nullptr) line += " [" + *detail + "]";
    return line;
}

// Opens the log for appending; a log beyond the cap is removed first so it starts anew. -1 on
// failure; `size` receives where the next entry goes.
int OpenForAppend(const std::string& host, off_t* size) {
    struct stat st;
    // A log larger than kMaxBytes is unlinked so that the open below creates it empty. A failed
    // stat simply keeps appending, and an unlink that fails because the file is already gone is no
    // error.
    if (store::Files().Stat(host.c_str(), &st) == 0 && st.st_size > ProblemLog::kMaxBytes) {
        if (store::Files().Unlink(host.c_str()) != 0 && errno != ENOENT) return -1;
    }
    const int fd = store::Files().Open(host.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0666);
    if (fd < 0) return -1;
    if (store::Files().Fstat(fd, &st) != 0) {
        store::Files().Close(fd);
        return -1;
    }
    *size = st.st_size;
    return fd;
}

}  // namespace

std::string ProblemLog::LogFile(const std::string& suffix) {
    std::string name = platform::ApplicationName();
    if (name.empty()) name = kFallbackName;
    for (char& c : name) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    std::string dir;
    Zo_LocalPath(dir);
    return dir + name + suffix + ".LOG";
}

void ProblemLog::Failed(const std::string& table, int code, const std::string& dir, const std::string& file,
                        const std::vector<std::string>& details) {
    // A failure with no details still gets one line, without brackets.
    if (details.empty()) lines_.push_back(Entry(table, code, dir, file, nullptr));
    for (const std::string& detail : details) lines_.push_back(Entry(table, code, dir, file, &detail));
}

void ProblemLog::Changed(const std::string& table, const std::string& dir, const std::string& file,
                         const std::string& what) {
    changes_.push_back(Entry(table, 1, dir, file, &what));
}

bool ProblemLog::Write(const std::string& file) const {
    // When nothing was noted, no file is touched and the write counts as done.
    if (empty()) return true;
    std::string text;
    auto section = [&text](const std::string& heading, const std::vector<std::string>& lines) {
        if (lines.empty()) return;
        text += platform::LogStamp(nullptr) + heading + "\n";
        for (const std::string& line : lines) text += line + "\n";
    };
    // Changes come before failures; an empty list adds no section.
    section(kUpgradedHeading, changes_);
    section(heading_, lines_);
    std::string host;
    off_t size = 0;
    if (!platform::HostPath(file, &host)) return false;
    const int fd = OpenForAppend(host, &size);
    if (fd < 0) return false;
    // The text is written at the size read right after opening, which is the log's end.
    bool ok = store::PwriteAll(fd, text.data(), text.size(), static_cast<uint64_t>(size));
    ok = store::Files().Close(fd) == 0 && ok;
    return ok;
}
