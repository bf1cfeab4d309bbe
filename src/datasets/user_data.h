#pragma once
// User data: a user's own values for a few fields of the base, colorant and can tables (cost,
// specific weight, height limits, flags), kept as text in the data set's cache files so that they
// survive a new release of the data set. A group says which fields are kept; items hold their
// values, one line per record and field (layout in user_data_layout.h).
//
// `dataDir` and `server`: when `server` names a database server (not empty, not "localhost"),
// the tables are those mirrored in the data set's cache directory and `dataDir` holds the data
// set's data-id text ("3014567805"); otherwise `dataDir` is the data set's directory.
#include <string>
#include <vector>

// A new group for the data set: the header (the data set's description and directory), then a
// line for each selected field of each of the base, colorant and can tables that opens. False
// (group empty) for an empty `dataDir` or a cache directory that Zo_CachePath refuses.
bool Zo_CreateGDataUserDataGroup(std::vector<std::string>& group, const std::string& dataDir,
                                 const char* server, bool basesCost, bool cntsCost, bool cntsSpecW,
                                 bool cansHMin, bool cansHMax, bool cansZeroFlag, bool cansFlags);

// The header's description and directory, and each flag whose field the group lists set to true
// (flags of fields it does not list keep their values); null outputs are skipped. False for an
// empty group.
bool Zo_SplitGDataUserDataGroup(const std::vector<std::string>& group, std::string* descr,
                                std::string* dataDir, bool* basesCost, bool* cntsCost, bool* cntsSpecW,
                                bool* cansHMin, bool* cansHMax, bool* cansZeroFlag, bool* cansFlags);

// The columns of item line `index`, and the header's description and directory; length and
// decimals reformatted "%3d" and "%2d". Index 0 gives the header's texts only. False when
// `index` is outside the list. Null outputs are skipped.
bool Zo_SplitGDataUserDataItem(const std::vector<std::string>& items, int index, std::string* table,
                               std::string* prodKey, std::string* subpKey, std::string* id,
                               std::string* recordDescr, std::string* field, std::string* type,
                               std::string* length, std::string* decimals, std::string* value,
                               std::string* descr, std::string* dataDir);

// The current values of the group's fields: the group's header, then one line per live record of
// each field's table, in the group's order and the tables' record order. False (and what could
// be read) when the group or `dataDir` is empty, the directory is refused, or a table the group
// names cannot be opened.
bool Zo_GetGDataUserDataItem(std::vector<std::string>& items, const std::vector<std::string>& group,
                             const std::string& dataDir, const char* server);

// Writes back the values of the item lines whose field the group selects, each into the live
// record with the line's ID, PROD_KEY and SUBP_KEY (lines whose record no longer exists are
// skipped), through the record store, committed per table. A line whose keys are no numbers,
// whose type is not the field's, or whose value does not fit the field is refused and the rest go
// on. False when anything was refused or failed, or a table cannot be opened.
bool Zo_SetGDataUserDataItem(const std::vector<std::string>& items, const std::vector<std::string>& group,
                             const std::string& dataDir, const char* server);

// `delta`: the header of `newer`, then every item line of `newer` that is not, byte for byte,
// an item line of `older`. False (delta empty) when `newer` has no item line.
bool Zo_DeltaGDataUserDataItem(const std::vector<std::string>& newer, const std::vector<std::string>& older,
                               std::vector<std::string>& delta);
