#pragma once
// Deleting the records of a table that no longer lead anywhere, then packing it.
#include <functional>
#include <initializer_list>

class Wdbase;

enum class RecordVerdict { kKeep, kDelete, kUnknown };

// Judges every live record of the open table `db` (in the order of index `index`, 0 = record
// order) with `judge`, then deletes those judged kDelete and packs the table, holding the
// table's lock throughout. `fields` are the fields the judge reads: a table without one of them
// cannot be judged (a missing field reads as 0, which would condemn every record) and is left
// unchanged, with false. Every record is judged before the first is deleted, so a kUnknown
// verdict (the judge could not tell) ends the work with false and the table unchanged. False also
// when a deletion failed (the records marked so far stay marked, to go at the next pack) or the
// pack failed (it leaves the old table or the new one whole).
bool PurgeRecords(Wdbase& db, int index, std::initializer_list<const char*> fields,
                  const std::function<RecordVerdict(Wdbase&)>& judge);
