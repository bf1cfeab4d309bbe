#pragma once
// Tables of a layout the library writes: creating one, bringing a stored one to the layout, and
// refusing one whose file is damaged.
#include <string>

#include "output/field_list.h"

class Wdbase;

// Creates the empty table bound to `db` (closed) with `layout`. Refused when the table file
// exists: creating over it would throw its records away. Failures are traced for `caller`.
bool CreateWithLayout(Wdbase& db, const FieldList& layout, const char* caller);
// The same when the table is missing, as one step among programs: one that finds it made by
// another meanwhile takes that table. True when the table is there afterwards.
bool CreateWhenMissing(Wdbase& db, const FieldList& layout, const char* caller);

// Whether the open table `db` has exactly the fields of `layout` (names in any case, type, length,
// decimals). A text field the table holds wider than `layout` counts as matching and widens
// `layout`.
bool StructureMatches(Wdbase& db, FieldList& layout);

// Checks the table bound to `db` against `layout` and, when its fields differ (names in any
// case, type, length, decimals), rewrites it with `layout`, keeping every record and the values
// of the fields both have. A text field the table holds wider than `layout` counts as matching
// and widens `layout` for the rest of the run, so what the shop stored is never cut.
//
// The new table takes the old one's place in one journaled replacement: interrupted at any
// point, the next open finds the old table whole or the new one complete. A closed table is
// checked on its own, without its indexes (their keys may name fields only the upgrade brings);
// after an upgrade its index files are removed, to be built from the new table when next opened.
// A damaged table file (TableFileDamage) is refused: copying it would make its garbage records.
bool CheckAndUpgrade(Wdbase& db, FieldList& layout);

// What makes the table file bound to `db` unfit to be written to, "" when nothing (or when there is
// no file): its header disagrees with its size so that a record written where the header puts it
// would land across stored ones. That is a header length that does not end the field descriptors,
// or fewer records than the header counts and data that is no whole number of records (a damaged
// record length, a file cut inside a record). What an interrupted append leaves after the counted
// records (part of a record, or records after an end mark) is not damage: the next append writes
// over it.
std::string TableFileDamage(const Wdbase& db);

// True when the table bound to `db` may be written to; else traces why for `caller` and false.
bool TableFileIsSound(const Wdbase& db, const char* caller);
