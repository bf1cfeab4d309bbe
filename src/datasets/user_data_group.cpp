// Creating and reading user-data groups.
#include "datasets/user_data.h"
#include "datasets/user_data_directory.h"
#include "datasets/user_data_layout.h"
#include "dictionary/table_set_ex.h"

bool Zo_CreateGDataUserDataGroup(std::vector<std::string>& group, const std::string& dataDir,
                                 const char* server, bool basesCost, bool cntsCost, bool cntsSpecW,
                                 bool cansHMin, bool cansHMax, bool cansZeroFlag, bool cansFlags) {
    group.clear();
    std::string dir;
    // An empty `dataDir` or a refused directory leaves `group` empty.
    if (!UserDataDirectory(dataDir, server, dir)) return false;
    // The order must match kUserDataFields: `wanted[i]` selects field i.
    const bool wanted[kUserDataFieldCount] = {basesCost, cntsCost,     cntsSpecW, cansHMin,
                                              cansHMax,  cansZeroFlag, cansFlags};

    CZotableEx tables;
    tables.SetDataDir(dir);
    // The header holds the directory the tables resolved, not the `dataDir` text passed in.
    group.push_back(UserDataHeaderLine(tables.GetGdataDescr(), tables.GetDataDir()));
    for (ZOSPEC spec : {Y_BASES, Y_CNTS, Y_CANS}) {
        // A table that does not open adds no lines and is not an error; lines come grouped by
        // table, in kUserDataFields order within each.
        if (!tables.Open(tables.Handle(spec))) continue;
        for (int i = 0; i < kUserDataFieldCount; ++i) {
            if (wanted[i] && kUserDataFields[i].spec == spec)
                group.push_back(UserDataGroupLine(kUserDataFields[i]));
        }
    }
    tables.CloseAll();
    return true;
}

bool Zo_SplitGDataUserDataGroup(const std::vector<std::string>& group, std::string* descr,
                                std::string* dataDir, bool* basesCost, bool* cntsCost, bool* cntsSpecW,
                                bool* cansHMin, bool* cansHMax, bool* cansZeroFlag, bool* cansFlags) {
    if (group.empty()) return false;
    // The header outputs are filled even when the group has no field lines.
    SplitUserDataHeader(group[0], descr, dataDir);
    // Same order as kUserDataFields; null outputs are skipped below.
    bool* const flags[kUserDataFieldCount] = {basesCost, cntsCost,     cntsSpecW, cansHMin,
                                              cansHMax,  cansZeroFlag, cansFlags};
    for (size_t i = 1; i < group.size(); ++i) {
        const int field = UserDataFieldOfGroupLine(group[i]);
        // Flags are only set to true, never cleared, so flags for unlisted fields keep their
        // values; unknown lines are ignored.
        if (field >= 0 && flags[field] != nullptr) *flags[field] = true;
    }
    return true;
}
