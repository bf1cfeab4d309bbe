#include "zotool/job_documents.h"

#include <filesystem>

namespace zotool {

bool OpenDispenserDocument(const std::string& path, Zo_XmlFile* document, std::string* error) {
    std::error_code ec;
    if (std::filesystem::is_directory(path, ec)) {
        *error = path + " is a directory";
        return false;
    }
    // Stored paths are absolute; a relative one is taken from the working directory.
    std::string name = std::filesystem::absolute(path, ec).lexically_normal().string();
    if (ec || !document->SetFileName(name, true)) {
        *error = "cannot name the document " + path;
        return false;
    }
    if (!document->IsOwnDocument()) {
        *error = path + " is not a dispenser document (<FRM_TO_DISP>); records are only added to one";
        return false;
    }
    return true;
}

}  // namespace zotool
