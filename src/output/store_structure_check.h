#pragma once
// Tables of a layout the library writes: creating one, and bringing a stored one to the layout.
#include "output/field_list.h"

class Wdbase;

// Creates the empty table bound to `db` (closed) with `layout`. Refused when the table file
// exists: creating over it would throw its records away. Failures are traced for `caller`.
bool CreateWithLayout(Wdbase& db, const FieldList& layout, const char* caller);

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
bool CheckAndUpgrade(Wdbase& db, FieldList& layout);
