/*
 * Replaces a file in one step: the content is written to a locked scratch file beside it and
 * synced, the scratch file is renamed over the target, and then the directory is synced. On any
 * failure before the rename, the SideFile deletes the scratch file; after the rename it is given
 * the new path and released, so the new file stays.
 */
#include "store/files/whole_file.h"

#include <cerrno>
#include <cstring>

#include "store/files/file_io.h"
#include "store/files/file_system.h"
#include "store/files/side_file.h"

namespace store {

bool WriteWholeFile(const std::string& path, std::string_view content, std::string* error) {
    SideFile scratch;
    if (!scratch.Create(path, kScratchKind, error)) return false;
    if (!PwriteAll(scratch.fd(), content.data(), content.size(), 0) || Files().Fsync(scratch.fd()) != 0 ||
        Files().Rename(scratch.path().c_str(), path.c_str()) != 0) {
        if (error != nullptr) *error = "cannot write " + path + ": " + std::strerror(errno);
        return false;  // the scratch file goes with its SideFile
    }
    // Release rather than Remove, since the file now at path must stay.
    scratch.MovedTo(path);
    scratch.Release();
    // A failure here is reported even though the rename has already taken place.
    if (!SyncDirectoryOf(path)) {
        if (error != nullptr) *error = "cannot make " + path + " durable: " + std::strerror(errno);
        return false;
    }
    return true;
}

}  // namespace store
