// `zotool datasets`: the data sets registered on this workstation, and `zotool datasets register`
// to add or move one.
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>

#include "platform/file_system.h"
#include "platform/host_path.h"
#include "registry/datactl.h"
#include "registry/datactl_table.h"
#include "registry/locations.h"
#include "store/wdbase.h"
#include "zotool/command_registry.h"

namespace {

struct Options {
    std::string dir;
    uint32_t id = 0;
    std::string descr;
} options;

std::string Column(const std::string& text) { return text.empty() ? "-" : text; }

int RunList() {
    Wdbase db;
    if (!OpenDatactl(db)) {
        std::string local;
        Zo_LocalPath(local);
        std::printf("No data sets registered (no DATACTL in %s).\n", local.c_str());
        return 0;
    }
    std::printf("%10s %10s %-6s %-40s %-32s %s\n", "DATAID", "ABS_DATAID", "EXISTS", "PATH", "DESCR",
                "SLAVE_IDS");
    for (db.Top(); !db.Eof(); db.Next()) {
        if (db.Deleted()) continue;
        const uint32_t id = ReadDataId(db, "DATAID");
        const uint32_t abs_id = ReadDataId(db, "ABS_DATAID");
        const std::string path = db.Read("PATH", 1, 1);
        const bool exists = !path.empty() && platform::IsDirectory(path);
        std::printf("%10lu %10lu %-6s %-40s %-32s %s\n", static_cast<unsigned long>(id),
                    static_cast<unsigned long>(abs_id != 0 ? abs_id : id), exists ? "yes" : "no",
                    Column(path).c_str(), Column(db.Read("DESCR", 1, 1)).c_str(),
                    Column(db.Read("DISP_ID", 1, 1)).c_str());
    }
    db.Close();
    return 0;
}

// One more than the highest id ever registered, deleted records included.
uint32_t NextFreeId() {
    Wdbase db;
    uint32_t highest = 0;
    if (OpenDatactl(db)) {
        for (db.Top(); !db.Eof(); db.Next()) highest = std::max(highest, ReadDataId(db, "DATAID"));
        db.Close();
    }
    return highest + 1;
}

int RunRegister() {
    std::string dir = options.dir;
    // A directory given as the shell knows it (relative) becomes a host path.
    if (!platform::IsAbsoluteStoredPath(dir))
        dir = std::filesystem::absolute(dir).lexically_normal().string();
    if (dir.back() != '/' && dir.back() != '\\') dir += dir.front() == '/' ? '/' : '\\';
    if (!platform::IsDirectory(dir)) {
        std::fprintf(stderr, "zotool datasets register: %s is not a directory\n", dir.c_str());
        return 1;
    }
    const uint32_t id = options.id != 0 ? options.id : NextFreeId();
    const int result = Zo_UpdateDatactl(id, 0, dir.c_str(), options.descr.c_str());
    static const char* const kOutcome[] = {"", "updated", "registered", "registered again"};
    if (result < 1 || result > 3) {
        std::fprintf(stderr, "zotool datasets register: cannot register %s\n", dir.c_str());
        return 1;
    }
    std::printf("data set %lu %s: %s\n", static_cast<unsigned long>(id), kOutcome[result], dir.c_str());
    return 0;
}

zotool::CommandRegistrar registrar(
    "datasets", "List the registered data sets, or register one", [](CLI::App& datasets) {
        zotool::SetAction(datasets, RunList);
        CLI::App* add = datasets.add_subcommand("register", "Register a data-set directory in DATACTL");
        add->add_option("dir", options.dir, "the data set's directory")->required();
        add->add_option("--id", options.id, "its data id (default: one more than the highest)")
            ->check(CLI::PositiveNumber);
        add->add_option("--descr", options.descr, "its description");
        zotool::SetAction(*add, RunRegister);
    });

}  // namespace
