/*
 * Readies a table set for code lookups by aligning it or opening the job's data set.
 */
#include "output/lookup_tables.h"

#include "job/hformula.h"
#include "job/job_table_reads.h"

void OpenLookupTables(const HFormula& job, CZotableEx* alignWith, CZotableEx& set) {
    if (alignWith != nullptr) {
        set.AlignTable(*alignWith);
        return;
    }
    set.SetDataId(job.GetDataId(nullptr));
    const int32_t productId = job.GetPrd(nullptr);
    // No product is selected when the job's product id is not positive.
    if (productId > 0) job_tables::SelectPrdSpd(set, productId, job.GetSpd(nullptr));
}
