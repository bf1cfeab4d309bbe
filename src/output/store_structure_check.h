#pragma once
// Tables of a layout the library writes: creating one, telling whether a stored table has the
// layout, and bringing it to the layout.
#include "output/field_list.h"

class Wdbase;

// True when the open table `db` has exactly the fields of `layout` (names in any case, same
// type, length and decimals, in any order). A text field the table holds wider than `layout`
// counts as matching and widens `layout` to it, so an upgrade keeps what the shop stored.
bool StructureMatches(Wdbase& db, FieldList& layout);

// Rewrites the table bound to `db` with `layout`, keeping every record and the values of the
// fields both have. The new table and its indexes take the old ones' place in one journaled
// replacement: interrupted at any point, the next open finds the old table whole or the new
// one complete.
bool UpgradeStructure(Wdbase& db, const FieldList& layout);

// Creates the empty table bound to `db` (closed) with `layout`. Refused when the table file
// exists: creating over it would throw its records away. Failures are traced for `caller`.
bool CreateWithLayout(Wdbase& db, const FieldList& layout, const char* caller);
