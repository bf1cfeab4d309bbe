/*
 * Finds the running program through the /proc/self/exe link and derives its directory and bare
 * name from that path; the application directory prefers $ZO_APPDIR over the executable's
 * directory.
 */
#include "platform/app_dir.h"

#include <unistd.h>

#include "platform/env.h"

namespace platform {
namespace {

std::string ExecutablePath() {
    char path[4096];
    // readlink does not end the text with a null byte, so the returned length bounds the string; a
    // failed call gives "" to every caller.
    const ssize_t length = ::readlink("/proc/self/exe", path, sizeof path - 1);
    if (length <= 0) return "";
    return std::string(path, static_cast<size_t>(length));
}

}  // namespace

std::string ExecutableDirectory() {
    const std::string exe = ExecutablePath();
    const size_t slash = exe.rfind('/');
    return slash == std::string::npos ? std::string() : exe.substr(0, slash + 1);
}

std::string ApplicationDirectory() {
    const std::string configured = GetEnvOr("ZO_APPDIR", "");
    return configured.empty() ? ExecutableDirectory() : configured;
}

std::string ApplicationName() {
    const std::string exe = ExecutablePath();
    std::string name = exe.substr(exe.rfind('/') + 1);
    const size_t dot = name.rfind('.');
    // dot > 0 keeps a name such as ".hidden" whole; for an empty path, rfind gives npos and npos +
    // 1 wraps to 0, so the name is "".
    if (dot != std::string::npos && dot > 0) name.erase(dot);
    return name;
}

}  // namespace platform
