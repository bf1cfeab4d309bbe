#pragma once
// The data-control table DATACTL in the local directory: which data sets a workstation holds,
// where they lie and how their ids relate. Every function binds its own record store, opens the
// table and closes it again; a missing or unreadable table answers "nothing".
#include <cstdint>
#include <string>
#include <vector>

class Wdbase;

// Binds `db` (not opened) to DATACTL with its indexes CTLID ("DATAID") and CTLPATH ("PATH"). The
// local directory is not created here (Zo_CheckDatactl makes it before writing).
// 0 for a null `db`, else the binding's result.
int Zo_SetDatactlDbHandle(Wdbase* db);

// Creates DATACTL when missing (then, with `scan`, registers the data sets found below the
// ";"-separated `roots`, null = "C:\") and adds the fields a four-field table lacks.
void Zo_CheckDatactl(bool scan, const std::string* roots);

// Registers or updates data set `id`: 0 failure, 1 updated, 2 appended, 3 recalled from
// deletion and updated. A zero `absId` keeps the stored absolute id.
int Zo_UpdateDatactl(uint32_t id, uint32_t absId, const char* path, const char* descr);

// 1 and the data set's directory (with a trailing backslash) and description when `id` is
// registered. Id 0 or an unreadable table: "c:\gdata\" and 0; an unknown id: empty texts and 0.
int Zo_DataPath(uint32_t id, std::string& path, std::string& descr);

// 1 when `id` (or, for 0, any live record's id) is registered more than once.
int Zo_CheckDatactlForMultipleIds(uint32_t id);

// 1 when the data of `id` (0: of any data set) lives on a database server.
int Zo_CheckDatactlForServerData(uint32_t id);

// The id data set `id` counts as: its ABS_DATAID when non-zero, else `id`. The last answer is
// cached for the process and not refreshed when DATACTL changes.
uint32_t Zo_GetAbsDataId(uint32_t id);

// The data id of the first live data set that counts as `absId` (its ABS_DATAID, or its DATAID
// when it has none): stored records name a data set by its absolute id, and its tables are
// reached through its data id. `absId` itself when no registered data set counts as it.
uint32_t Zo_DataIdForAbsDataId(uint32_t absId);

// Count of the live records whose DATAID or ABS_DATAID equals `id`; their DATAIDs go to `ids`
// when given (the caller sizes it, typically after a first call with null).
int Zo_GetDataIdListFamily(uint32_t id, uint32_t* ids);

// The first live record's DATAID, 0 when none.
uint32_t Zo_GetDefaultGDataId();

// The DATAID registered for the default data root "c:\gdata\", 0 when none.
uint32_t Zo_GetGDataIdForGDataPath();
