#include "output/history_document_guard.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>
#include <string>

#include "output/xml_document_append.h"
#include "output/xml_file.h"
#include "platform/host_path.h"
#include "platform/trace.h"
#include "store/files/file_system.h"

namespace {

const char kAppend[] = "hformula_HistoryAppend";
const char kClosingTag[] = "</HISTORY>";
const char kRecordClosingTag[] = "</FORMULA>";
// More documents set aside than this beside one another means something keeps damaging them.
constexpr int kMostSetAside = 999;
// Each attempt finds the file set aside by another program since it was opened; more than a few in
// a row means the name keeps changing under us.
constexpr int kAttempts = 10;

// The first "<NAME>.DAMAGED-<n><.EXT>" beside `host` that names nothing; empty when all are taken.
std::string FreeAsideName(const std::string& host) {
    const size_t slash = host.rfind('/');
    const size_t dot = host.rfind('.');
    const bool hasExtension = dot != std::string::npos && (slash == std::string::npos || dot > slash);
    const std::string stem = hasExtension ? host.substr(0, dot) : host;
    const std::string extension = hasExtension ? host.substr(dot) : "";
    for (int n = 1; n <= kMostSetAside; ++n) {
        const std::string name = stem + ".DAMAGED-" + std::to_string(n) + extension;
        struct stat st;
        if (store::Files().Stat(name.c_str(), &st) != 0 && errno == ENOENT) return name;
    }
    return "";
}

enum class Outcome { kFit, kSetAside, kFailed, kReplacedMeanwhile };

// The check and the renaming for the file open in `fd`, under the append lock.
Outcome CheckUnderLock(int fd, const std::string& host, const Zo_XmlFile& document) {
    store::ScopedRangeLock lock(fd, kDocumentLockOffset, 1, store::LockMode::kExclusive);
    if (!lock.Held()) return Outcome::kFailed;
    struct stat opened, named;
    if (store::Files().Fstat(fd, &opened) != 0) return Outcome::kFailed;
    // Another program set this file aside while we waited: check the one now there.
    if (store::Files().Stat(host.c_str(), &named) != 0 || named.st_ino != opened.st_ino ||
        named.st_dev != opened.st_dev)
        return Outcome::kReplacedMeanwhile;
    const DocumentEnd end = EndOfDocument(fd, kClosingTag, kRecordClosingTag);
    if (end == DocumentEnd::kUnreadable) return Outcome::kFailed;
    if (end == DocumentEnd::kEmpty) return Outcome::kFit;
    if (end != DocumentEnd::kCut && document.IsOwnDocument()) return Outcome::kFit;

    const std::string aside = FreeAsideName(host);
    if (aside.empty() || store::Files().Rename(host.c_str(), aside.c_str()) != 0) {
        platform::Trace("\n%s: %s is not a whole history document and could not be set aside.", kAppend,
                        document.GetFileName().c_str());
        return Outcome::kFailed;
    }
    store::SyncDirectoryOf(host);
    platform::Trace("\n%s: %s is not a whole history document; it is kept as %s and a new one is started.",
                    kAppend, document.GetFileName().c_str(), store::FileNameOf(aside).c_str());
    return Outcome::kSetAside;
}

}  // namespace

bool SetAsideUnfitHistoryDocument(const Zo_XmlFile& document) {
    const std::string host = platform::HostPathOrEmpty(document.GetFileName());
    if (host.empty()) return true;  // maps nowhere: opening it fails and says so
    for (int attempt = 0; attempt < kAttempts; ++attempt) {
        const int fd = store::Files().Open(host.c_str(), O_RDWR | O_CLOEXEC, 0);
        if (fd < 0) return errno == ENOENT;
        const Outcome outcome = CheckUnderLock(fd, host, document);
        store::Files().Close(fd);
        if (outcome != Outcome::kReplacedMeanwhile) return outcome != Outcome::kFailed;
    }
    return false;
}
