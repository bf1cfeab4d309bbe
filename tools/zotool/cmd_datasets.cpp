// `zotool datasets`: the data sets registered on this workstation, and `zotool datasets register`
// to add or move one.
#include <cstdio>
#include <limits>
#include <string>

#include "platform/file_system.h"
#include "platform/host_path.h"
#include "registry/datactl.h"
#include "registry/datactl_table.h"
#include "registry/locations.h"
#include "store/wdbase.h"
#include "zotool/command_registry.h"
#include "zotool/given_directory.h"
#include "zotool/shown_path.h"

namespace {

struct Options {
    std::string dir;
    uint32_t id = 0;
    std::string descr;
} options;

std::string Column(const std::string& text) { return text.empty() ? "-" : text; }

// Under a stored path that is not a host path, where it is on disk, aligned with the PATH column.
void PrintWhereOnDisk(const std::string& stored) {
    std::string host;
    if (stored.empty() || (platform::HostPath(stored, &host) && host == stored)) return;
    std::printf("%29s on disk: %s\n", "",
                host.empty() ? "nowhere (not a path this machine can map)" : host.c_str());
}

// Only reads: a workstation without DATACTL is left as it was found.
int RunList() {
    const std::string datactl = zotool::DatactlFile();
    if (!platform::FileExists(datactl)) {
        std::printf("No data sets registered: no DATACTL.DBF in %s yet.\n",
                    zotool::ShownPath(LocalDirectory()).c_str());
        return 0;
    }
    Wdbase db;
    if (!OpenDatactl(db)) {
        std::fprintf(stderr, "zotool datasets: cannot read %s (--trace shows why)\n",
                     zotool::ShownPath(datactl).c_str());
        return 1;
    }
    std::printf("Data sets registered in %s:\n", zotool::ShownPath(datactl).c_str());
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
        PrintWhereOnDisk(path);
    }
    db.Close();
    return 0;
}

int RunRegister() {
    std::string dir = zotool::GivenDirectory(options.dir);
    if (!platform::IsDirectory(dir)) {
        // Asked without a trailing separator: "/x/file/" is no file either.
        std::fprintf(stderr, "zotool datasets register: %s is not a directory (%s)\n",
                     zotool::ShownPath(dir).c_str(),
                     platform::FileExists(dir) ? "it is a file" : "nothing is there");
        return 1;
    }
    if (dir.back() != '/' && dir.back() != '\\') dir += dir.front() == '/' ? '/' : '\\';
    const uint32_t id = options.id != 0 ? options.id : FreeDataId(RegisteredDataIds(), 0);
    const int result = Zo_UpdateDatactl(id, 0, dir.c_str(), options.descr.c_str());
    static const char* const kOutcome[] = {"", "updated", "registered", "registered again"};
    if (result < 1 || result > 3) {
        std::fprintf(stderr, "zotool datasets register: cannot register %s in %s (--trace shows why)\n",
                     zotool::ShownPath(dir).c_str(), zotool::ShownPath(zotool::DatactlFile()).c_str());
        return 1;
    }
    std::printf("data set %lu %s: %s\n", static_cast<unsigned long>(id), kOutcome[result],
                zotool::ShownPath(dir).c_str());
    return 0;
}

zotool::CommandRegistrar registrar(
    "datasets", "List the registered data sets, or register one", [](CLI::App& datasets) {
        zotool::SetAction(datasets, RunList);
        CLI::App* add = datasets.add_subcommand("register", "Register a data-set directory in DATACTL");
        add->add_option("dir", options.dir, "the data set's directory")->required();
        add->add_option("--id", options.id, "its data id (default: one more than the highest)")
            ->check(CLI::Range(uint32_t{1}, std::numeric_limits<uint32_t>::max()));
        add->add_option("--descr", options.descr, "its description");
        zotool::SetAction(*add, RunRegister);
    });

}  // namespace
