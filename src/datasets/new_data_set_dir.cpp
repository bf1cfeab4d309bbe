/*
 * Lists what in a directory keeps a new data set out. It first builds the names creation writes:
 * the description file, then each of three tables with its index files. It then matches the
 * directory's entries against those names, case ignored, and adds any data id found in the
 * settings.
 */
#include "datasets/new_data_set_dir.h"

#include "common/zo_file_name.h"
#include "datasets/settings_data_id.h"
#include "dictionary/table_set_ex.h"
#include "platform/ascii_case.h"
#include "platform/file_system.h"
#include "tables/catalogue.h"

namespace {

// The files creating a data set writes.
std::vector<std::string> CreatedFiles() {
    std::vector<std::string> files = {CZotableEx::getFversFileName()};
    for (ZOSPEC spec : {Y_CNTS, Y_PARAM, Y_COLORKEY}) {
        const YTABLE* entry = ZoGetFileInfo(spec);
        files.push_back(std::string(entry->name) + ".DBF");
        for (int i = 0; i < entry->idx_count; ++i) files.push_back(std::string(entry->idx_names[i]) + ".NTX");
    }
    return files;
}

bool IsCreatedFile(const std::vector<std::string>& created, const std::string& name) {
    for (const std::string& file : created) {
        if (platform::EqualsIgnoringCase(file, name)) return true;
    }
    return false;
}

}  // namespace

std::vector<std::string> NewDataSetObstacles(const std::string& dir) {
    std::vector<std::string> obstacles;
    const std::vector<std::string> created = CreatedFiles();
    // An empty path has no obstacles.
    if (dir.empty()) return obstacles;
    std::string listed = dir;
    // The listing and the settings lookup both use the path with a trailing backslash.
    Zo_AddTrailingBackslash(&listed);
    for (const platform::DirEntry& entry : platform::ListDirectory(listed, "*.*")) {
        if (entry.is_directory) {
            obstacles.push_back(entry.name + "\\");
        } else if (!IsCreatedFile(created, entry.name)) {
            obstacles.push_back(entry.name);
        }
    }
    // A zero id counts as no data set. Any other id is reported, even when every file listed was
    // one that creation writes.
    if (const uint32_t id = SettingsDataId(listed); id != 0)
        obstacles.push_back("a data set (data id " + std::to_string(id) + ")");
    return obstacles;
}
