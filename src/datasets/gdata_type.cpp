#include "datasets/gdata_type.h"

#include "datasets/data_dir_text.h"
#include "platform/file_system.h"
#include "store/wdbase.h"

namespace {

struct MarkTable {
    const char* name;
    const char* fields[4];  // unused places are null
};

constexpr MarkTable kMarkTables[] = {
    {"CNTS", {"ID", "CODE", "DESCR", "SPEC_W"}},
    {"PARAM", {"KEY", "VALUE"}},
    {"PRODUCTS", {"ID", "CODE", "DESCR", "PATH"}},
};

bool HasFields(const std::string& dir, const MarkTable& table) {
    // Without its indexes: a classification must not build index files in a directory that may
    // not even be a data set.
    Wdbase db;
    if (!db.SetFiles(dir.c_str(), table.name, 0, nullptr, nullptr) || !db.Open()) return false;
    bool all = true;
    for (const char* field : table.fields) all = all && (field == nullptr || db.FieldNo(field) >= 1);
    db.Close();
    return all;
}

}  // namespace

YTABLE_GDATATYPE Zo_GetGDataType(std::string dir, bool checkFields) {
    dir = DataDirText(std::move(dir));
    int type = ZO_GDATATYPE_NONE;
    for (const MarkTable& table : kMarkTables) {
        if (!platform::FileExists(dir + table.name + ".DBF")) break;
        if (checkFields && !HasFields(dir, table)) break;
        ++type;
    }
    return static_cast<YTABLE_GDATATYPE>(type);
}
