#include "registry/locations.h"

#include "platform/env.h"
#include "platform/file_system.h"
#include "platform/trace.h"
#include "registry/drive_root.h"

namespace {

constexpr char kDefaultDataRoot[] = "c:\\gdata\\";
constexpr char kDefaultLocalDir[] = "c:\\local\\";
constexpr char kSharedConfigDir[] = "/var/color/vedoredu/";

// An environment directory as stored data expects it: trailing white space dropped, ending in a
// separator (a host path's own "/" counts as one).
std::string DirectoryFromEnv(std::string value) {
    while (!value.empty() && (value.back() == ' ' || value.back() == '\t' || value.back() == '\n' ||
                              value.back() == '\r' || value.back() == '\v' || value.back() == '\f')) {
        value.pop_back();
    }
    if (value.empty() || (value.back() != '\\' && value.back() != '/')) value += '\\';
    return value;
}

bool ExistsOrCreated(const std::string& dir) {
    return platform::IsDirectory(dir) || platform::MakeDirectory(dir);
}

}  // namespace

int Zo_DataDir(std::string& dir) {
    dir = kDefaultDataRoot;
    return 1;
}

int Zo_LocalPath(std::string& path) {
    const std::optional<std::string> env = platform::GetEnv("LOCALDIR");
    path = env ? DirectoryFromEnv(*env) : std::string(kDefaultLocalDir);
    if (!platform::IsDirectory(path)) {
        Zo_EnsureDriveRoot(path);
        platform::MakeDirectory(path.substr(0, path.size() - 1));
    }
    return 1;
}

int Zo_LocalPathEx(std::string& path) {
    if (const std::optional<std::string> env = platform::GetEnv("DSP")) {
        path = DirectoryFromEnv(*env);
        return 1;
    }
    if (platform::FileExists("DISPS.DBF") && platform::FileExists("TANKS.DBF")) {
        path.clear();
        return 1;
    }
    return Zo_LocalPath(path);
}

int Zo_RtmLocalConfigurationDirectory(std::string& dir) {
    const std::string configured = platform::GetEnvOr("RTMCONFIGDIR", "");
    if (!configured.empty()) {
        dir = configured;
        if (ExistsOrCreated(dir)) return 1;
        platform::Trace("\nWARNING: Can't create directory specified in RTMCONFIGDIR");
        return 0;
    }
    dir = kSharedConfigDir;
    if (platform::IsDirectory(dir)) return 1;
    platform::Trace("\nWARNING: The /var/color/vedoredu directory is inaccessible?");

    dir = platform::GetEnvOr("HOME", "");
    if (!dir.empty() && !platform::IsDirectory(dir)) {
        platform::Trace("\nWARNING: The home directory is inaccessible?");
        dir.clear();
    }
    if (dir.empty()) {
        platform::Trace("\nWARNING: Pointing the ZO_LocalDir to /var");
        dir = "/var";
    }
    dir += "/vedoredu";
    if (!ExistsOrCreated(dir)) platform::Trace("\nWARNING: Can't make gdata rtmcolor directory");
    return 1;
}
