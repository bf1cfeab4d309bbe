/*
 * Reads the selected data set's DATAID text and ABS_DATAID, builds a data id from them, and writes
 * the id's version into the description line when the line shows another version, case ignored.
 */
#include "datasets/gdata_versions.h"

#include <strings.h>

#include <string>

#include "datasets/fvers_descr.h"
#include "datasets/gdata_id.h"
#include "dictionary/table_set_ex.h"

namespace {

constexpr size_t kDataIdTextMax = 19;

}  // namespace

bool AlignGDataVersions(CZotableEx& tables) {
    if (tables.Handle(Y_PARAM) == nullptr) return false;
    std::string id_text;
    if (!tables.GetParam("DATAID", &id_text, nullptr)) return true;
    id_text = id_text.substr(0, kDataIdTextMax);
    const uint32_t abs_id = tables.GetParamGdataId(true);
    // Only a DATAID text that starts with '3' and has a non-zero absolute id is aligned; any other
    // case leaves the line alone and still counts as success.
    if (id_text.empty() || id_text[0] != '3' || abs_id == 0) return true;
    Zo_GDataID id;
    if (!id.SetData(abs_id, id_text)) return true;
    Zo_FVersDescr descr;
    descr.Init(tables.GetGdataDescr());
    if (strcasecmp(descr.GetVersion().c_str(), id.GetVersion().c_str()) == 0) return true;
    if (!descr.SetVersion(id.GetVersion().c_str())) return true;
    std::string line;
    return tables.SetGdataDescr(descr.GetCompleteDescr(line));
}
