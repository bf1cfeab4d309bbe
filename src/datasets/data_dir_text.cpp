#include "datasets/data_dir_text.h"

#include "common/zo_file_name.h"
#include "common/zo_text.h"
#include "registry/locations.h"

std::string DataDirText(std::string dir) {
    Zo_StringTrim(&dir, kZoWhiteSpace);
    if (dir.empty()) Zo_DataDir(dir);
    Zo_AddTrailingBackslash(&dir);
    return dir;
}

std::string WithSeparatorsOf(const std::string& dataDir, std::string path) {
    // A POSIX directory is a host one whatever separator was added to its end.
    const char separator = !dataDir.empty() && dataDir[0] == '/' ? '/' : '\\';
    for (char& c : path) {
        if (c == '\\' || c == '/') c = separator;
    }
    return path;
}
