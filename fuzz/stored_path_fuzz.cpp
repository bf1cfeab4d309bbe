// Stored paths and file-name texts from outside (DATACTL paths, child definitions, settings):
// path mapping, wildcard matching and the file-name routines.
// Input: a wildcard pattern, a NUL byte, then a path or file name.
// A drive path must never map outside its drive's host directory.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "common/zo_file_name.h"
#include "common/zo_text.h"
#include "platform/file_system.h"
#include "platform/host_path.h"

namespace {

std::string& Root() {
    static std::string root;
    return root;
}

void CheckDriveContainment(const std::string& stored, const std::string& host) {
    const bool drive = stored.size() >= 2 && stored[1] == ':' &&
                       ((stored[0] >= 'A' && stored[0] <= 'Z') || (stored[0] >= 'a' && stored[0] <= 'z'));
    if (!drive) return;
    const char letter = static_cast<char>(stored[0] | 0x20);
    const std::string drive_root = Root() + "/" + letter;
    const bool inside = host.compare(0, drive_root.size(), drive_root) == 0 &&
                        (host.size() == drive_root.size() || host[drive_root.size()] == '/');
    if (!inside) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    char dir[] = "/tmp/zofuzz-XXXXXX";
    if (mkdtemp(dir) == nullptr) std::abort();
    Root() = dir;
    setenv("ZO_ROOT", dir, 1);
    for (char letter = 'A'; letter <= 'Z'; ++letter) unsetenv((std::string("ZO_DRIVE_") + letter).c_str());
    std::atexit([] { rmdir(Root().c_str()); });  // nothing is ever written below it
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string input(reinterpret_cast<const char*>(data), size);
    const size_t nul = input.find('\0');
    const std::string pattern = nul == std::string::npos ? "*.*" : input.substr(0, nul);
    const std::string path = nul == std::string::npos ? input : input.substr(nul + 1);

    platform::MatchWildcard(pattern, path);

    std::string host;
    if (platform::HostPath(path, &host)) CheckDriveContainment(path, host);
    platform::IsAbsoluteStoredPath(path);

    if (path.find('\0') == std::string::npos) {
        Zo_GetFileExt(path.c_str());
        const int items = Zo_StringParse_GetNum(path.c_str(), '\\');
        std::string item;
        for (int i = 0; i < items; ++i) {
            if (!Zo_StringParse_GetItem(&item, path.c_str(), i, '\\')) std::abort();
        }
    }
    for (void (*routine)(std::string*) : {Zo_GetFilePath, Zo_GetFilePathName, Zo_AddTrailingBackslash}) {
        std::string text = path;
        routine(&text);
    }
    return 0;
}
