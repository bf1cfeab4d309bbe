#pragma once
// Record-level helpers shared by the functions that read DATACTL.
#include <cstdint>
#include <set>
#include <string>

class Wdbase;

// Binds `db` to DATACTL and opens it; false when the table cannot be opened.
bool OpenDatactl(Wdbase& db);

// The key and stored form of a data id: "%10lu".
std::string DataIdText(uint32_t id);

// An id field of the current record (DATAID, ABS_DATAID) as a number; 0 when blank or not a
// number.
uint32_t ReadDataId(Wdbase& db, const char* field);

// Every DATAID DATACTL holds, deleted records included: an id once given stays tied to that data
// set's history and settings, so it is not handed out again. Empty when there is no table.
std::set<uint32_t> RegisteredDataIds();
// The same from the open table `db` (its current record is not kept).
std::set<uint32_t> RegisteredDataIds(Wdbase& db);

// `wanted` when it is not 0 and not in `taken`; else one more than the highest taken id, or the
// lowest free one when the highest is the largest id there is.
uint32_t FreeDataId(const std::set<uint32_t>& taken, uint32_t wanted);

// The DATAID of the live record whose PATH leads to the same place on disk as the directory
// `dir`; 0 when none does.
uint32_t DataIdOfDirectory(const std::string& dir);
// The number of that record in the open table `db`, 0 when there is none (the current record is
// not kept).
int32_t RecordOfDirectory(Wdbase& db, const std::string& dir);

// Paths of the original platform's forms (drives, the current drive's root, shares) are kept in
// upper case as it stored them; a host path keeps its case, which is significant there.
std::string StoredPathForm(std::string path);

// A data-set directory must name a fully qualified place without climbing out of it: a PATH
// with ".." components or a relative one would make the data set's files depend on where the
// program runs or reach outside the data roots.
bool IsUsableDataPath(const std::string& path);

// Whether `dir` fits the PATH field of the open table `db` whole (a cut directory would name
// another place); traced for data id `id` when it does not.
bool PathFits(Wdbase& db, const std::string& dir, uint32_t id);

// Writes a registration into the current record of `db`: DATAID, PATH (in its stored form), DESCR,
// and ABS_DATAID when `absId` is not 0 (else the stored one stays).
void WriteRegistration(Wdbase& db, uint32_t id, uint32_t absId, const std::string& dir,
                       const std::string& descr);
