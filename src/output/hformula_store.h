#pragma once
// The shop's records of its tinting jobs:
// - the archive: the custom formulas a shop saves, table "archive" (Y_ARCHIVE) of the local
//   directory; the leftover-batch tables share its layout and writer;
// - the history: one record per dispensing in the table "history" of the local directory,
//   together with the two XML history documents ("HISTORY.XML", "XMLHIST.XML").
//
// Every operation opens its table, works on it and closes it. A record is written whole in one
// commit and is on disk when the call returns 1; a failure leaves no partial record behind. A table
// whose header disagrees with its file (store_structure_check.h) is not written to at all. Stored
// records name their data set by its absolute id; read back, it leads to the registered data set
// that counts as it. Failures are reported on the trace channel. Results: 1 done, 0 not done.
#include <cstdint>
#include <string>

class CZotable;
class Wdbase;
class Zo_Formula;
struct Zo_ShopData;
struct Zo_DispenserData;

// --- archive ------------------------------------------------------------------------------------

// Appends `job` to the archive of `tables` with the next free id; `date` ("YYYYMMDD", null or
// empty: today) is its save date. With `recordToDelete` non-zero, that record is deleted
// afterwards and the table packed (a saved formula replacing an older one). The job's formula
// is first resized to its can when it refers to another quantity. Refused once id 99999 (the
// widest the ID field holds) is taken.
int hformula_SaveInArchive(Zo_Formula* job, CZotable* tables, uint32_t recordToDelete, const char* date);
// The same on any table of the archive's layout, bound by the caller.
int hformula_SaveInArchive(Zo_Formula* job, Wdbase* db, uint32_t recordToDelete, const char* date);

// Appends `job` with the id `id` to the open table `db` of the archive's layout and flushes it; the
// table stays open. For callers that choose the id themselves while they hold the table's lock.
int hformula_ArchiveAppendWithId(Zo_Formula* job, Wdbase* db, int32_t id);

// Creates an empty table of the archive's layout with `db`'s binding in `directory`. Refused
// while `db` is open.
int hformula_ArchiveCreate(Wdbase* db, const std::string& directory);

// Checks the structure of the table bound to `db` against the archive's layout and upgrades it
// in place when it differs (its records are kept; wider text fields stay wider).
int hformula_CheckUpdateArchive(Wdbase* db);
// Checks and upgrades the archive of `tables` (null: a table set of the default data set),
// creating it in the local directory when missing and `create` is 1. With `shortFormula` the
// layout's FORMULA is 128 characters wide from now on. Gives the catalogue's archive entry its
// customer indexes (refreshing the customer texts of the records once), and with `dataId`
// non-zero makes it the data id of every record.
int hformula_CheckUpdateArchive(CZotable* tables, int shortFormula, uint32_t dataId, int create);

// --- history ------------------------------------------------------------------------------------

// Binds `db` to the history table in `directory` (null or empty: the local directory).
int hformula_HistorySetDbPathAndName(Wdbase* db, const std::string* directory);
int hformula_HistorySetDbPathAndName2(Wdbase* db);

// Appends one history record for a dispensed `job` (a purge with `purge`) and adds the job to
// both XML history documents, whether or not the table record could be written. The result is
// the table record's. A document that is not a whole one of this library's is set aside first
// (history_document_guard.h).
int hformula_SaveInHistory(bool purge, Zo_Formula* job, Zo_ShopData* shop, Zo_DispenserData* dispenser,
                           double dispensedWeight);
// Adds the job to the two XML history documents only. Always 0.
int hformula_HistoryXMLAppend(Zo_Formula* job, Zo_ShopData* shop, Zo_DispenserData* dispenser);

// Fills `job` from the current record of the open history table `db`, then closes the table.
int hformula_ReadFromHistory(Zo_Formula* job, Wdbase* db);

// Checks and upgrades the history table in `directory` (null or empty: the local directory),
// creating it when missing and `create` is 1. With `wideDescription` the layout's DATADESCR is
// 128 characters wide from now on. With `dataId` non-zero it becomes every record's data id;
// records without a data-set description get the one of their data set.
int hformula_CheckUpdateHistory(int wideDescription, const std::string* directory, uint32_t dataId,
                                int create);
