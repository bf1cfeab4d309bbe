#pragma once
// Work on the inventory's tables that spans records. Such work holds the table's lock
// (store::HeldTableLock) so that two programs never interleave their changes; FRMINV's lock is
// always taken before INVENT's. Records go in two steps: marks, then a pack.
#include "store/held_table_lock.h"
#include "store/wdbase.h"

// Packs `db` when it holds deleted records; the handle stands on its first record after a pack.
bool PackIfMarked(Wdbase& db);
