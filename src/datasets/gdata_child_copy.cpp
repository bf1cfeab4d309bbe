// The copy of a parent data set as a child. The copy is made beside the child directory, under
// a name of its own, and renamed into place only when whole; a former child is renamed aside
// first and removed last. A kill anywhere leaves the former child, or the new one, in the child
// directory (or, between the two renames, the former child aside, which the next copy puts
// back before it starts), never a half-copied tree under the child's name.
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "datasets/gdata_child.h"
#include "datasets/problem_log.h"
#include "datasets/scratch_directory.h"
#include "datasets/settings_data_id.h"
#include "datasets/tree_copy.h"
#include "platform/file_system.h"
#include "platform/host_path.h"
#include "platform/stored_root.h"
#include "registry/directories.h"
#include "store/files/file_system.h"

namespace {

namespace fs = std::filesystem;

constexpr const char* kStagingSuffix = ".~new";
constexpr const char* kAsideSuffix = ".~old";
constexpr const char* kProductsFile = "PRODUCTS.DBF";
// The log's table column for what the copy itself could not do.
constexpr const char* kCopyEntry = "COPY";

std::string WithoutTrailingSeparators(std::string dir) {
    dir.erase(dir.find_last_not_of(" \t") + 1);
    dir.erase(0, dir.find_first_not_of(" \t"));
    while (dir.size() > 1 && (dir.back() == '\\' || dir.back() == '/')) dir.pop_back();
    return dir;
}

// An absolute path naming a directory below a root: never a drive, a share or "/" itself.
bool IsBelowARoot(const std::string& dir) {
    const platform::StoredRoot root = platform::ParseStoredRoot(dir);
    if (root.kind == platform::StoredRootKind::kRelative ||
        root.kind == platform::StoredRootKind::kIncomplete)
        return false;
    return dir.find_first_not_of("\\/", root.length) != std::string::npos;
}

// Whether `inner` is `outer` or lies below it, links resolved as far as the paths exist.
bool IsWithin(const std::string& inner, const std::string& outer) {
    std::error_code error;
    const fs::path a = fs::weakly_canonical(inner, error);
    const fs::path b = fs::weakly_canonical(outer, error);
    auto ai = a.begin();
    for (auto bi = b.begin(); bi != b.end(); ++bi, ++ai) {
        if (bi->empty()) continue;  // a trailing separator
        if (ai == a.end() || *ai != *bi) return false;
    }
    return true;
}

bool Exists(const std::string& host) {
    std::error_code error;
    return fs::exists(fs::symlink_status(host, error));
}

bool Rename(const std::string& from, const std::string& to) {
    return store::Files().Rename(from.c_str(), to.c_str()) == 0;
}

// Removes a directory this library made beside the child, and then its mark; a directory of
// that name without the mark is someone else's and stays, unless it is empty (a copy stopped
// before its mark was written).
void RemoveScratch(const std::string& dir) {
    if (IsMarkedScratchDirectory(dir)) {
        Zo_PruneDir(dir);
    } else if (!platform::IsSymbolicLink(dir)) {
        platform::RemoveDirectory(dir);
    }
    if (!Exists(dir)) UnmarkScratchDirectory(dir);
}

// What an interrupted earlier copy left beside the child directory: the former child, renamed
// aside, goes back when the child directory is missing (else it was already replaced); a copy
// in progress is removed. Only directories that carry this library's mark are touched.
void RecoverInterruptedCopy(const std::string& child) {
    const std::string aside = child + kAsideSuffix;
    if (IsMarkedScratchDirectory(aside) && !Exists(child) && Rename(aside, child))
        UnmarkScratchDirectory(aside);
    RemoveScratch(aside);
    RemoveScratch(child + kStagingSuffix);
}

// A directory of a scratch name left there by someone else: the copy cannot go on without
// touching it.
std::string ForeignScratch(const std::string& child) {
    for (const char* suffix : {kAsideSuffix, kStagingSuffix}) {
        if (Exists(child + suffix)) return child + suffix;
    }
    return "";
}

}  // namespace

bool Zo_GDataChild::PutCopyInPlace(const std::string& child, const std::string& staging) {
    const std::string aside = child + kAsideSuffix;
    const bool replacing = Exists(child);
    // The former child is marked for the name it is about to take, so a stop after the rename
    // finds it ours.
    if (replacing && (!MarkScratchDirectory(child, aside) || !Rename(child, aside))) {
        UnmarkScratchDirectory(aside);
        return false;
    }
    if (!Rename(staging, child)) {
        if (replacing && Rename(aside, child)) UnmarkScratchDirectory(aside);
        return false;
    }
    UnmarkScratchDirectory(staging);
    store::SyncDirectoryOf(child);
    if (replacing) RemoveScratch(aside);
    return true;
}

void Zo_GDataChild::RemoveStagingCopy(const std::string& staging) { RemoveScratch(staging); }

int Zo_GDataChild::CheckChildDirectory(std::string* fromHost, std::string* toHost) const {
    const std::string from = WithoutTrailingSeparators(dir_from_);
    const std::string to = WithoutTrailingSeparators(dir_to_);
    if (!IsBelowARoot(to) || !platform::HostPath(from, fromHost) || !platform::HostPath(to, toHost)) {
        return ZO_CHILD_BAD_DIR;
    }
    // A child inside the parent would be copied into itself; a parent inside the child (or the
    // child itself) would lose records or be deleted with the former child; a link would have
    // that removal reach beyond the child.
    if (IsWithin(*toHost, *fromHost) || IsWithin(*fromHost, *toHost) || platform::IsSymbolicLink(to))
        return ZO_CHILD_BAD_DIR;
    return ZO_CHILD_DONE;
}

int Zo_GDataChild::CopyBesideChild(platform::ProgressSink* progress, ProblemLog& log, std::string* child,
                                   std::string* staging) {
    if (invalid_ || dir_from_.empty() || dir_to_.empty()) return ZO_CHILD_FAILED;
    if (SettingsDataId(dir_from_) == 0) return ZO_CHILD_NO_DATAID;
    std::string from_host, to_host;
    const int checked = CheckChildDirectory(&from_host, &to_host);
    if (checked != ZO_CHILD_DONE) return checked;

    RecoverInterruptedCopy(to_host);
    const std::string foreign = ForeignScratch(to_host);
    if (!foreign.empty()) {
        log.Failed(kCopyEntry, ZO_CHILD_BAD_DIR, foreign, "",
                   {"a directory this library did not make is in the way: left alone"});
        return ZO_CHILD_BAD_DIR;
    }
    if (Exists(to_host)) {
        // An empty directory is no data set but holds nothing to lose either.
        platform::RemoveDirectory(to_host);
        if (Exists(to_host) &&
            (!platform::IsDirectory(to_host) || !platform::FileExists(dir_to_ + kProductsFile)))
            return ZO_CHILD_NOT_DATA_SET;
    }
    std::string why;
    if (!platform::MakeDirectories(store::DirectoryOf(to_host), &why)) {
        log.Failed(kCopyEntry, ZO_CHILD_BAD_DIR, dir_to_, "", {why});
        return ZO_CHILD_BAD_DIR;
    }
    *child = to_host;
    *staging = to_host + kStagingSuffix;
    std::vector<std::string> skipped;
    const std::string marked = *staging;
    const bool copied =
        CopyTree(from_host, *staging, progress, &skipped, &why,
                 [&marked](const std::string& made) { return MarkScratchDirectory(made, marked); });
    for (const std::string& path : skipped)
        log.Failed(kCopyEntry, 0, path, "", {"not copied: not a regular file"});
    if (!copied) {
        log.Failed(kCopyEntry, ZO_CHILD_FAILED, dir_from_, "", {why});
        RemoveStagingCopy(*staging);
        return ZO_CHILD_FAILED;
    }
    return ZO_CHILD_DONE;
}

int Zo_GDataChild::CopyGData() {
    ProblemLog log(ProblemLog::kChildHeading);
    std::string child, staging;
    int result = CopyBesideChild(nullptr, log, &child, &staging);
    if (result == ZO_CHILD_DONE && !PutCopyInPlace(child, staging)) {
        log.Failed(kCopyEntry, ZO_CHILD_FAILED, dir_to_, "", {"the copy could not be renamed into place"});
        RemoveStagingCopy(staging);
        result = ZO_CHILD_FAILED;
    }
    log.Write(ProblemLog::LogFile(ProblemLog::kChildSuffix));
    return result;
}
