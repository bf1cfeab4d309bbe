/*
 * Moves a set of finished scratch files onto a table's files through a sealed journal, and
 * completes such a journal when its maker died. Commit makes the journal durable under its replace
 * name, and syncs the directory, before it renames any target. So a journal exists whenever any
 * target has changed. CompleteLeftReplacement waits for a live maker, checks the journal with
 * ReadJournal, and makes each rename whose source still exists.
 */
#include "store/files/file_replacement.h"

#include <time.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "platform/ascii_case.h"
#include "store/files/file_io.h"
#include "store/files/file_system.h"
#include "store/files/record_lock.h"
#include "store/files/sealed_text.h"

namespace store {
namespace {

constexpr const char* kMagic = "zotable replacement 1";

// Needs at least one character before the four-character extension, so ".dbf" alone is refused;
// the extension's case is ignored.
bool EndsWithTableOrIndexExtension(const std::string& name) {
    if (name.size() < 5) return false;
    const std::string_view ext = std::string_view(name).substr(name.size() - 4);
    return platform::EqualsIgnoringCase(ext, ".DBF") || platform::EqualsIgnoringCase(ext, ".NTX");
}

// A plain file name of the table's directory: no directory part, nothing that climbs.
bool IsPlainName(const std::string& name) {
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos &&
           name.find('\0') == std::string::npos;
}

struct Move {
    std::string from;  // base names
    std::string to;
};

// Reads a journal; false with the reason it cannot be trusted.
bool ReadJournal(int fd, const std::string& table_name, std::vector<Move>* moves, std::string* why) {
    std::vector<SealedLine> lines;
    if (!ReadSealedFile(fd, &lines, why)) return false;
    // The first line must be exactly the magic and the second must name the table; at least one
    // move must follow.
    if (lines.size() < 3 || lines[0] != SealedLine{kMagic})
        return *why = "it is not a replacement journal", false;
    if (lines[1].size() != 2 || lines[1][0] != "table") return *why = "it names no table", false;
    if (lines[1][1] != table_name) return *why = "it belongs to another table (" + lines[1][1] + ")", false;
    for (size_t i = 2; i < lines.size(); ++i) {
        const SealedLine& line = lines[i];
        if (line.size() != 3 || line[0] != "move")
            return *why = "line " + std::to_string(i + 1) + " is not a move", false;
        // A source must start with its target's name followed by .~zo., the scratch kind and a
        // dot. The rfind at position 0 acts as a prefix test.
        Move move{line[1], line[2]};
        // Only our own scratch files may be moved, and only onto a table or index file.
        if (!IsPlainName(move.from) || !IsPlainName(move.to) || !EndsWithTableOrIndexExtension(move.to) ||
            move.from.rfind(move.to + ".~zo." + std::string(kScratchKind) + ".", 0) != 0) {
            return *why = "line " + std::to_string(i + 1) + " moves a file it may not move", false;
        }
        moves->push_back(std::move(move));
    }
    return true;
}

}  // namespace

void FileReplacement::Add(SideFile file, std::string target) {
    moves_.emplace_back(std::move(file), std::move(target));
}

bool FileReplacement::Commit(std::string* error) {
    // Only base names are written; the reader joins them to the journal's own directory.
    std::vector<SealedLine> lines = {{kMagic}, {"table", FileNameOf(table_path_)}};
    for (const auto& [file, target] : moves_)
        lines.push_back({"move", FileNameOf(file.path()), FileNameOf(target)});
    const std::string text = SealText(lines);

    SideFile journal;
    if (!journal.Create(table_path_, kScratchKind, error)) return false;
    const std::string journal_path = SideFilePrefix(table_path_, kReplaceKind);
    // Write, then fsync, then rename: the journal appears under its real name only once its
    // contents are durable, so a reader never finds a half-written one.
    if (!PwriteAll(journal.fd(), text.data(), text.size(), 0) || Files().Fsync(journal.fd()) != 0 ||
        Files().Rename(journal.path().c_str(), journal_path.c_str()) != 0) {
        *error = std::string("cannot write the replacement journal: ") + std::strerror(errno);
        return false;  // the scratch files go with their SideFile objects
    }
    journal.MovedTo(journal_path);
    // From here on the journal decides: whatever fails, the next open completes the renames.
    bool ok = SyncDirectoryOf(journal_path);
    for (auto& [file, target] : moves_) {
        if (!ok) break;
        ok = Files().Rename(file.path().c_str(), target.c_str()) == 0;
        if (ok) file.MovedTo(target);
    }
    ok = ok && SyncDirectoryOf(table_path_);
    // On failure nothing is removed: every file and the journal are released, which leaves what
    // the journal lists for the next open.
    if (!ok) {
        *error =
            std::string("cannot put the new files in place (completed when the table is next opened): ") +
            std::strerror(errno);
        for (auto& [file, target] : moves_) file.Release();
        journal.Release();
        return false;
    }
    for (auto& [file, target] : moves_) file.Release();
    journal.Remove();
    return true;
}

LeftReplacement CompleteLeftReplacement(const std::vector<std::string>& side_files,
                                        const std::string& table_path, std::string* message) {
    const std::vector<std::string> found = SideFilesOf(side_files, table_path, kReplaceKind);
    if (found.empty()) return LeftReplacement::kNone;
    const std::string& path = found.front();
    SideFile journal;
    // A journal whose maker lives is being worked on: wait for it to go (as long as any lock).
    for (int waited_ms = 0; !journal.Adopt(path); waited_ms += 20) {
        struct stat st;
        // The journal vanished while we waited, so its maker finished and nothing is left to do.
        if (Files().Stat(path.c_str(), &st) != 0) return LeftReplacement::kNone;
        if (waited_ms >= kDefaultLockTimeoutMs) {
            *message = path + ": another program is replacing the table's files";
            return LeftReplacement::kBusy;
        }
        struct timespec pause = {0, 20 * 1000000L};
        nanosleep(&pause, nullptr);
    }
    std::vector<Move> moves;
    std::string why;
    if (!ReadJournal(journal.fd(), FileNameOf(table_path), &moves, &why)) {
        *message = path + ": replacement journal refused (" + why + "); nothing was changed";
        journal.Release();
        return LeftReplacement::kRefused;
    }
    const std::string directory = DirectoryOf(path) + "/";
    for (const Move& move : moves) {
        const std::string from = directory + move.from;
        struct stat st;
        // A source that is gone was renamed before the kill, so a second pass over a partly done
        // journal skips it.
        if (Files().Stat(from.c_str(), &st) != 0) continue;  // already moved
        const std::string to = directory + move.to;
        if (Files().Rename(from.c_str(), to.c_str()) != 0) {
            *message = "cannot move " + from + " to " + to + ": " + std::strerror(errno);
            journal.Release();
            return LeftReplacement::kFailed;
        }
    }
    // The renames are synced before the journal goes, so a crash at this point leaves a journal
    // that still lists them.
    if (!SyncDirectoryOf(path) || !journal.Remove()) {
        *message = path + ": cannot remove the replacement journal: " + std::strerror(errno);
        return LeftReplacement::kFailed;
    }
    // Makes the journal's removal durable; the result of this sync is not checked.
    SyncDirectoryOf(path);
    *message = path + ": an interrupted replacement of the table's files was completed";
    return LeftReplacement::kCompleted;
}

}  // namespace store
