#pragma once
// The tables a job's dispenser record takes its codes from: colorant, product, sub-product and
// base codes, the cans and the can-picture setting.
#include "dictionary/table_set_ex.h"

class HFormula;

// Points `set` at the data set the lookups read. With `alignWith`, the caller's data set, product
// and sub-product (the caller's own tables are never moved); otherwise the job's data set with
// the job's product and sub-product selected, so that per-product records win as they do on the
// tinting screens. A data set that cannot be found leaves every table of `set` unopenable.
void OpenLookupTables(const HFormula& job, CZotableEx* alignWith, CZotableEx& set);
