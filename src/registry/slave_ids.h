#pragma once
// Dispenser (slave) ids: the comma-separated DISP_ID list of a DATACTL record.
#include <cstdint>
#include <vector>

// The first slave id of data set `id`, 0 when none.
int32_t Zo_SlaveId(uint32_t id);

// Appends every slave id of data set `id` to `list` (an empty item gives 0); non-zero when the
// data set was found.
int32_t Zo_SlaveListId(uint32_t id, std::vector<uint32_t>* list);

// The data set serving dispenser `slaveId`, 0 when none.
int32_t Zo_DataIdFromSlaveId(uint32_t slaveId);
