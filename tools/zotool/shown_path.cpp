#include "zotool/shown_path.h"

#include "platform/host_path.h"
#include "registry/datactl.h"
#include "store/wdbase.h"

namespace zotool {

std::string ShownPath(const std::string& stored) {
    std::string host;
    if (!platform::HostPath(stored, &host)) return stored;
    // A host path that picked up a backslash (a stored directory and a file name joined) names
    // the same file: it is shown once, with one kind of separator.
    if (host == stored || stored.front() == '/') return host;
    return host + " (stored as " + stored + ")";
}

std::string DatactlFile() {
    Wdbase datactl;
    Zo_SetDatactlDbHandle(&datactl);
    return datactl.GetPath() + datactl.GetName(0);
}

}  // namespace zotool
