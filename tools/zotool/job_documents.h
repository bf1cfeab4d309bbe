#pragma once
// The dispenser document a command adds job records to, named on its command line.
#include <string>

#include "output/xml_file.h"

namespace zotool {

// Names `path` (a host path, relative to the working directory or absolute) as `document`'s
// file, keeping what it holds. Refuses a directory and a file that is not a document of the
// document's own kind: records are added to dispenser documents only, never to a file put
// there for another reason. False with a reason.
bool OpenDispenserDocument(const std::string& path, Zo_XmlFile* document, std::string* error);

}  // namespace zotool
