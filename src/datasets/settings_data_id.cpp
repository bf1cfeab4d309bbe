/*
 * Points a throwaway table set at `dir`, reads the setting without prompting, then closes every
 * table that set opened.
 */
#include "datasets/settings_data_id.h"

#include "dictionary/table_set_ex.h"

uint32_t SettingsDataId(const std::string& dir) {
    if (dir.empty()) return 0;
    CZotableEx tables;
    tables.SetDataDir(dir);
    const uint32_t id = tables.GetParamGdataId(false);
    tables.CloseAll();
    return id;
}
