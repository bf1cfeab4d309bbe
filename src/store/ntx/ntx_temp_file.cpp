/*
 * Creates a new scratch file next to `path` whose name has not been used before, trying new
 * counter values while names turn out to be taken.
 */
#include "store/ntx/ntx_temp_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "store/files/file_system.h"

namespace store::ntx {

int CreateTempFileBeside(const std::string& path, const std::string& tag, std::string* created) {
    static int counter = 0;
    for (int attempt = 0; attempt < 100; ++attempt) {
        const std::string name = path + "." + tag + std::to_string(getpid()) + "_" +
                                 std::to_string(__atomic_add_fetch(&counter, 1, __ATOMIC_RELAXED));
        // O_EXCL makes the open fail with EEXIST when the name already exists, so an existing file
        // is never opened.
        const int fd = Files().Open(name.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0) {
            *created = name;
            return fd;
        }
        // Any other failure ends the search at once; 100 taken names in a row also give -1.
        if (errno != EEXIST) return -1;
    }
    return -1;
}

}  // namespace store::ntx
