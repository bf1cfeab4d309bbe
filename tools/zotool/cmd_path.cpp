// `zotool path STORED...`: where the library looks for a stored path (drive letters, backslashes,
// any case) on this machine.
#include <cstdio>
#include <string>
#include <vector>

#include "platform/file_system.h"
#include "platform/host_path.h"
#include "zotool/command_registry.h"
#include "zotool/table_json.h"

namespace {

std::vector<std::string> stored_paths;
bool as_json = false;

// Each stored path is handled on its own. One that cannot be mapped is named on stderr and sets
// status 1, and the remaining paths are still shown.
int ShowPaths() {
    int status = 0;
    std::string json;
    for (const std::string& stored : stored_paths) {
        std::string host;
        if (!platform::HostPath(stored, &host)) {
            std::fprintf(stderr, "zotool path: %s: not a path this machine can map\n", stored.c_str());
            status = 1;
            continue;
        }
        // The state is tested on the stored path, not on the mapped host path.
        const char* state = platform::IsDirectory(stored)  ? "directory"
                            : platform::FileExists(stored) ? "file"
                                                           : "missing";
        // JSON objects are joined with commas and printed once as one array after the loop. When
        // no path maps, "[]" is still printed.
        if (as_json) {
            json += std::string(json.empty() ? "" : ",") + "{\"stored\":" + zotool::JsonString(stored) +
                    ",\"host\":" + zotool::JsonString(host) + ",\"state\":\"" + state + "\"}";
        } else {
            // Text output is one tab-separated line per path: stored, host, state.
            std::printf("%s\t%s\t%s\n", stored.c_str(), host.c_str(), state);
        }
    }
    if (as_json) std::printf("[%s]\n", json.c_str());
    return status;
}

zotool::CommandRegistrar registrar("path", "Show the host path of stored paths (C:\\GDATA\\...)",
                                   [](CLI::App& path) {
                                       path.add_option("stored", stored_paths,
                                                       "stored paths, as data sets and settings hold them")
                                           ->required();
                                       path.add_flag("--json", as_json,
                                                     "one JSON array of {stored, host, state} (paths that "
                                                     "cannot be mapped are left out and named on stderr)");
                                       zotool::SetAction(path, ShowPaths);
                                   });

}  // namespace
