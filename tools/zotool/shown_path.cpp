#include "zotool/shown_path.h"

#include "platform/host_path.h"
#include "registry/datactl.h"
#include "store/wdbase.h"

namespace zotool {

std::string ShownPath(const std::string& stored) {
    std::string host;
    if (!platform::HostPath(stored, &host)) return stored;
    return host == stored ? host : host + " (stored as " + stored + ")";
}

std::string DatactlFile() {
    Wdbase datactl;
    Zo_SetDatactlDbHandle(&datactl);
    return datactl.GetPath() + datactl.GetName(0);
}

}  // namespace zotool
