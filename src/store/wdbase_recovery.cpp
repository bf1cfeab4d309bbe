// Wdbase: crash safety across processes.
//
// A handle that writes first leaves a writer marker beside the table ("<TABLE>.~zo.w.<pid>.<n>",
// locked for as long as the handle is open) naming the index files it keeps and their keys.
// A clean Close removes it. A marker whose lock can be taken was left by a handle that is
// gone without closing (killed, or a write that failed): the table's records are what was
// written, but its indexes may lack entries or hold half an update, so the next open
// rebuilds them from the table. Scratch files and replacement journals are finished or
// removed the same way (side_file.h, file_replacement.h).
#include <sys/stat.h>

#include <cerrno>
#include <cstring>

#include "platform/trace.h"
#include "store/dbf/dbf_file.h"
#include "store/dbf_index_build.h"
#include "store/files/file_io.h"
#include "store/files/file_replacement.h"
#include "store/files/file_system.h"
#include "store/files/sealed_text.h"
#include "store/files/side_file.h"
#include "store/wdbase.h"
#include "store/wdbase_index.h"

namespace {

constexpr const char* kWriterMagic = "zotable writer 1";

}  // namespace

bool Wdbase::MarkWriting() {
    if (writer_mark_ != nullptr) return true;
    if (dbf_->IsReadOnly()) return false;
    std::vector<store::SealedLine> lines = {{kWriterMagic}, {"table", store::FileNameOf(dbf_->Path())}};
    for (int k = 1; k <= GetIdxCount(); ++k) {
        store::SealedLine line = {"index", store::FileNameOf(HostFile(k)),
                                  idx_keys_[static_cast<size_t>(k - 1)]};
        // The rebuild after a crash keeps the condition: the index file may be too damaged by
        // then to tell it.
        const std::string& condition = indexes_[static_cast<size_t>(k - 1)]->condition.Text();
        if (!condition.empty()) line.push_back(condition);
        lines.push_back(std::move(line));
    }
    const std::string text = store::SealText(lines);
    auto mark = std::make_unique<store::SideFile>();
    std::string error;
    // Made whole under a scratch name, then renamed: a marker is never seen half written. It
    // must be on disk before anything it covers is.
    bool ok = mark->Create(dbf_->Path(), store::kScratchKind, &error) &&
              store::PwriteAll(mark->fd(), text.data(), text.size(), 0) &&
              store::Files().Fsync(mark->fd()) == 0 && mark->Publish(store::kWriterKind) &&
              store::SyncDirectoryOf(dbf_->Path());
    if (!ok) {
        platform::Trace("\nWdbase: %s: cannot mark the table as being written: %s", name_.c_str(),
                        error.empty() ? std::strerror(errno) : error.c_str());
        return false;
    }
    writer_mark_ = std::move(mark);
    return true;
}

bool Wdbase::RebuildForKilledWriter(const std::string& marker, std::string* error) {
    store::SideFile mark;
    if (!mark.Adopt(marker)) return true;  // its writer is still at work, or done
    std::vector<store::SealedLine> lines;
    std::string why;
    const std::string table = store::FileNameOf(dbf_->Path());
    if (!store::ReadSealedFile(mark.fd(), &lines, &why)) {
        // A marker is complete before it gets its name: this one was damaged since.
    } else if (lines.size() < 2 || lines[0] != store::SealedLine{kWriterMagic} || lines[1].size() != 2 ||
               lines[1][0] != "table") {
        why = "it is not a writer marker";
    } else if (lines[1][1] != table) {
        why = "it belongs to another table (" + lines[1][1] + ")";
    }
    for (size_t i = 2; why.empty() && i < lines.size(); ++i) {
        const store::SealedLine& line = lines[i];
        if (line.size() < 3 || line.size() > 4 || line[0] != "index" || line[1].empty() ||
            line[1].find('/') != std::string::npos || line[1] == "." || line[1] == "..") {
            why = "line " + std::to_string(i + 1) + " names no index file";
        }
    }
    if (!why.empty()) {
        *error = marker + ": crash marker refused (" + why +
                 "); remove it once the table and its indexes are checked";
        mark.Release();
        return false;
    }
    platform::Trace("\nWdbase: %s: a writer did not finish; rebuilding its indexes", dbf_->Path().c_str());
    store::HeaderLock lock(*dbf_);
    if (!lock.Held()) {
        *error = "header lock not granted";
        mark.Release();
        return false;
    }
    const std::string directory = store::DirectoryOf(dbf_->Path()) + "/";
    for (size_t i = 2; i < lines.size(); ++i) {
        const std::string index_path = directory + lines[i][1];
        struct stat st;
        if (store::Files().Stat(index_path.c_str(), &st) != 0) continue;  // built when next opened
        std::string build_error;
        const std::string condition = lines[i].size() == 4 ? lines[i][3] : "";
        if (!store::BuildIndexFromTable(*dbf_, lines[i][2], index_path, nullptr, &build_error, nullptr,
                                        condition)) {
            // A key that no longer fits the table: whoever opens the index with its own key
            // builds it anew.
            platform::Trace("\nWdbase: %s: %s; removed", index_path.c_str(), build_error.c_str());
            if (store::Files().Unlink(index_path.c_str()) != 0) {
                *error = "cannot rebuild " + index_path + ": " + build_error;
                mark.Release();
                return false;
            }
        }
    }
    if (!mark.Remove()) {
        *error = marker + ": cannot remove: " + std::strerror(errno);
        return false;
    }
    return true;
}

bool Wdbase::FinishLeftovers(const std::vector<std::string>& side_files, std::string* error) {
    const std::string table = dbf_->Path();
    for (const std::string& marker : store::SideFilesOf(side_files, table, store::kWriterKind)) {
        if (!RebuildForKilledWriter(marker, error)) return false;
    }
    bool ok = store::RemoveLeftoverScratch(side_files, table, error);
    for (int k = 1; k <= GetIdxCount(); ++k)
        ok = store::RemoveLeftoverScratch(side_files, HostFile(k), error) && ok;
    return ok;
}
