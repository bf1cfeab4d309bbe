// `zotool datasets`: the data sets registered on this workstation, and `zotool datasets register`
// to add or move one.
#include <cstdio>
#include <limits>
#include <string>
#include <vector>

#include "platform/file_system.h"
#include "platform/host_path.h"
#include "registry/data_set_registration.h"
#include "registry/datactl_table.h"
#include "registry/locations.h"
#include "store/wdbase.h"
#include "zotool/command_registry.h"
#include "zotool/given_directory.h"
#include "zotool/json_list.h"
#include "zotool/shown_path.h"
#include "zotool/table_json.h"

namespace {

// The width of DATACTL's DESCR field.
constexpr size_t kDescriptionWidth = 32;

// Option values: `dir`, `id` and `descr` belong to `register`, and `json` to the list.
struct Options {
    std::string dir;
    // 0 means no id was asked for; the --id range keeps 0 from being given explicitly.
    uint32_t id = 0;
    std::string descr;
    bool json = false;
} options;

// An empty field is shown as "-" so the table's columns stay readable.
std::string Column(const std::string& text) { return text.empty() ? "-" : text; }

// Under a stored path that is not a host path, where it is on disk, aligned with the PATH column.
void PrintWhereOnDisk(const std::string& stored) {
    std::string host;
    // Nothing is printed for an empty path or one that maps to itself; when mapping fails, `host`
    // stays empty and "nowhere" is printed.
    if (stored.empty() || (platform::HostPath(stored, &host) && host == stored)) return;
    // The 29 blanks are the DATAID, ABS_DATAID and EXISTS columns with their separators
    // (10+1+10+1+6+1), so the text starts under PATH.
    std::printf("%29s on disk: %s\n", "",
                host.empty() ? "nowhere (not a path this machine can map)" : host.c_str());
}

// One registered data set as the list shows it.
struct Registered {
    // `absId` falls back to `id` when the table holds 0.
    uint32_t id = 0, absId = 0;
    std::string path, descr, slaveIds;
    bool exists = false;
};

// Each data set becomes one JSON object; strings go through JsonString, and `exists` is a literal
// true or false.
void PrintJson(const std::vector<Registered>& list) {
    std::vector<std::string> objects;
    for (const Registered& r : list) {
        objects.push_back(
            "{\"data_id\": " + std::to_string(r.id) + ", \"abs_data_id\": " + std::to_string(r.absId) +
            ", \"exists\": " + (r.exists ? "true" : "false") + ", \"path\": " + zotool::JsonString(r.path) +
            ", \"descr\": " + zotool::JsonString(r.descr) +
            ", \"slave_ids\": " + zotool::JsonString(r.slaveIds) + "}");
    }
    PrintJsonList(objects);
}

void PrintTable(const std::vector<Registered>& list) {
    std::printf("Data sets registered in %s:\n", zotool::ShownPath(zotool::DatactlFile()).c_str());
    std::printf("%10s %10s %-6s %-40s %-32s %s\n", "DATAID", "ABS_DATAID", "EXISTS", "PATH", "DESCR",
                "SLAVE_IDS");
    for (const Registered& r : list) {
        std::printf("%10lu %10lu %-6s %-40s %-32s %s\n", static_cast<unsigned long>(r.id),
                    static_cast<unsigned long>(r.absId), r.exists ? "yes" : "no", Column(r.path).c_str(),
                    Column(r.descr).c_str(), Column(r.slaveIds).c_str());
        PrintWhereOnDisk(r.path);
    }
}

// Only reads: a workstation without DATACTL is left as it was found.
int RunList() {
    const std::string datactl = zotool::DatactlFile();
    std::vector<Registered> list;
    // Without DATACTL, text mode prints a note and returns, while JSON mode falls through with an
    // empty list and prints an empty array.
    if (platform::FileExists(datactl)) {
        Wdbase db;
        if (!OpenDatactl(db)) {
            std::fprintf(stderr, "zotool datasets: cannot read %s (--trace shows why)\n",
                         zotool::ShownPath(datactl).c_str());
            return 1;
        }
        // Walks the records in table order and skips those marked deleted.
        for (db.Top(); !db.Eof(); db.Next()) {
            if (db.Deleted()) continue;
            Registered& r = list.emplace_back();
            r.id = ReadDataId(db, "DATAID");
            r.absId = ReadDataId(db, "ABS_DATAID");
            if (r.absId == 0) r.absId = r.id;
            r.path = db.Read("PATH", 1, 1);
            // Whether the directory exists is checked when the list is made, not read from the
            // table.
            r.exists = !r.path.empty() && platform::IsDirectory(r.path);
            r.descr = db.Read("DESCR", 1, 1);
            r.slaveIds = db.Read("DISP_ID", 1, 1);
        }
        db.Close();
    } else if (!options.json) {
        std::printf("No data sets registered: no DATACTL.DBF in %s yet.\n",
                    zotool::ShownPath(LocalDirectory()).c_str());
        return 0;
    }
    if (options.json) {
        PrintJson(list);
    } else {
        PrintTable(list);
    }
    return 0;
}

// Always returns 1, so each failure path can return its result directly.
int RegisterFailure(const std::string& dir, const std::string& why) {
    std::fprintf(stderr, "zotool datasets register: %s %s\n", zotool::ShownPath(dir).c_str(), why.c_str());
    return 1;
}

int RunRegister() {
    std::string dir = zotool::GivenDirectory(options.dir);
    if (!platform::IsDirectory(dir)) {
        // Asked without a trailing separator: "/x/file/" is no file either.
        return RegisterFailure(dir, std::string("is not a directory (") +
                                        (platform::FileExists(dir) ? "it is a file" : "nothing is there") +
                                        ")");
    }
    // A separator of the path's own style is added: "/data/set" becomes "/data/set/",
    // "C:\GDATA\01" gets a backslash, and the CNTS.DBF test below then builds a correct path.
    if (dir.back() != '/' && dir.back() != '\\') dir += dir.front() == '/' ? '/' : '\\';
    // The colorant table is what makes a directory a data set (the scan of a workstation looks
    // for it too): anything else registered would be found empty by every program.
    if (!platform::FileExists(dir + "CNTS.DBF"))
        return RegisterFailure(dir, "holds no data set (no colorant table CNTS.DBF)");
    DataSetRegistration registration;
    registration.path = dir;
    registration.descr = options.descr;
    registration.wantedId = options.id;
    // A chosen id is demanded only when --id was given; otherwise the registration picks the id.
    registration.wantedOnly = options.id != 0;
    registration.refuseRegistered = true;
    uint32_t id = 0;
    switch (Zo_RegisterDataSet(registration, &id)) {
        case RegistrationResult::kAppended:
        case RegistrationResult::kUpdated:
            std::printf("data set %lu registered: %s\n", static_cast<unsigned long>(id),
                        zotool::ShownPath(dir).c_str());
            return 0;
        case RegistrationResult::kDirectoryTaken:
            // `id` is the number the registration reports for the directory already registered.
            return RegisterFailure(dir, "is registered already, as data set " + std::to_string(id));
        case RegistrationResult::kIdTaken:
            return RegisterFailure(dir, "cannot take data id " + std::to_string(id) +
                                            ": another data set is registered under it");
        // These two results fall out of the switch into the general failure message below.
        case RegistrationResult::kNotClaimed:
        case RegistrationResult::kFailed:
            break;
    }
    return RegisterFailure(
        dir, "cannot be registered in " + zotool::ShownPath(zotool::DatactlFile()) + " (--trace shows why)");
}

// DATACTL keeps 32 characters of a description: a longer one would be cut without a word.
CLI::Validator FitsDescription() {
    // An empty string accepts the value; any text is CLI11's error message, so 33 characters are
    // refused.
    return CLI::Validator(
        [](std::string& text) {
            return text.size() <= kDescriptionWidth ? std::string()
                                                    : "at most " + std::to_string(kDescriptionWidth) +
                                                          " characters (DATACTL keeps no more)";
        },
        "TEXT", "fits DATACTL");
}

// `datasets` alone runs the list; `register` is an optional subcommand with its own action.
zotool::CommandRegistrar registrar(
    "datasets", "List the registered data sets, or register one", [](CLI::App& datasets) {
        datasets.add_flag("--json", options.json, "one JSON array of the registered data sets");
        zotool::SetAction(datasets, RunList);
        CLI::App* add = datasets.add_subcommand("register", "Register a data-set directory in DATACTL");
        add->add_option("dir", options.dir, "the data set's directory")->required();
        add->add_option("--id", options.id, "its data id (default: one more than the highest)")
            ->check(CLI::Range(uint32_t{1}, std::numeric_limits<uint32_t>::max()));
        add->add_option("--descr", options.descr, "its description")->check(FitsDescription());
        zotool::SetAction(*add, RunRegister);
    });

}  // namespace
