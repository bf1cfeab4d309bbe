/*
 * Resolves the workstation's directories from environment variables, fixed defaults and files
 * found on disk, and hands each back as a directory text ending in a separator. Zo_LocalPath and
 * the configuration lookup may create a directory on the way, LocalDirectory only names one, and
 * the message binding prefers the program's own folder over a fixed fallback.
 */
#include "registry/locations.h"

#include "common/zo_file_name.h"
#include "common/zo_text.h"
#include "platform/app_dir.h"
#include "platform/env.h"
#include "platform/file_system.h"
#include "platform/trace.h"
#include "registry/drive_root.h"
#include "store/wdbase.h"

namespace {

constexpr char kDefaultDataRoot[] = "c:\\gdata\\";
constexpr char kDefaultLocalDir[] = "c:\\local\\";
constexpr char kSharedConfigDir[] = "/var/color/vedoredu/";
constexpr char kDefaultLanguage[] = "ENGLISH";
constexpr char kFallbackMessageDir[] = "c:\\wuser\\velmodspserver17\\MSGSLAVE\\";
constexpr size_t kTableNameMax = 15;

// A directory text as stored data expects it: trailing white space dropped, ending in a
// separator (a host path's own "/" counts as one).
std::string AsDirectory(std::string value) {
    Zo_StringRtrim(&value, kZoWhiteSpace);
    // A blank value becomes the bare separator instead of an empty text.
    if (value.empty()) return "\\";
    Zo_AddTrailingBackslash(&value);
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

std::string LocalDirectory() {
    const std::optional<std::string> env = platform::GetEnv("LOCALDIR");
    return env ? AsDirectory(*env) : std::string(kDefaultLocalDir);
}

int Zo_LocalPath(std::string& path) {
    path = LocalDirectory();
    if (!platform::IsDirectory(path)) {
        // The drive or share root is made first so one-level creation has a parent; the trailing
        // separator is cut off first, so "c:\local\" is made as "c:\local".
        Zo_EnsureDriveRoot(path);
        platform::MakeDirectory(path.substr(0, path.size() - 1));
    }
    return 1;
}

int Zo_LocalPathEx(std::string& path) {
    if (const std::optional<std::string> env = platform::GetEnv("DSP")) {
        path = AsDirectory(*env);
        return 1;
    }
    // Both tables in the working directory mean the dispenser data lies there; the empty path
    // leaves later file names relative to it.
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

    // Falls back to $HOME, or to /var when HOME is unset, empty or not a directory; a failed
    // creation below is only traced and the result stays 1.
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

int Zo_SetSlaveMsgDbHandle(Wdbase* db, const std::string* language, bool /*fromCurrentModule*/) {
    if (db == nullptr) return 0;
    // The library is linked into the program, so the program's directory is also "the module's".
    const std::string app_dir = platform::ApplicationDirectory();
    std::string folder = app_dir.empty() ? std::string() : AsDirectory(app_dir) + "MSGSLAVE\\";
    if (folder.empty() || !platform::IsDirectory(folder)) folder = kFallbackMessageDir;

    // A language names a table in that folder, never a path elsewhere.
    std::string table = kDefaultLanguage;
    if (language != nullptr && !language->empty() && language->find_first_of("\\/:") == std::string::npos) {
        // Cut to 15 characters and taken only when its .dbf is present in the folder; otherwise
        // ENGLISH stays.
        const std::string wanted = language->substr(0, kTableNameMax);
        if (platform::FileExists(folder + wanted + ".dbf")) table = wanted;
    }
    const char* index_name = table.c_str();
    const char* index_key = "ID+PROG";
    // One index, named like the table and keyed on ID+PROG.
    return db->SetFiles(folder.c_str(), table.c_str(), 1, &index_name, &index_key);
}
