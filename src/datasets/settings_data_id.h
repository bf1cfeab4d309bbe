#pragma once
// The data id a data set holds in its own settings, read without selecting it (DATACTL may
// register another id for the directory: see registry/datactl_table.h).
#include <cstdint>
#include <string>

// The DATAID setting of the data set in the stored directory `dir`; 0 when there is no data set
// there, or it has no data id.
uint32_t SettingsDataId(const std::string& dir);
