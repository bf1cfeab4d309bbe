/*
 * Reads job data through a CZotable set: trimmed name fields, the product and sub-product pair,
 * and a colour's reflectance curve. SelectPrdSpd closes the dependent levels before reselecting,
 * so later reads follow the new records.
 */
#include "job/job_table_reads.h"

#include "common/zo_text.h"
#include "formula/c_format.h"
#include "formula/record_fields.h"
#include "store/wdbase.h"
#include "tables/table_set.h"

namespace job_tables {

std::string ReadName(Wdbase* table, const char* field, int max_chars) {
    // Cuts before trimming. For example, a 70-character field is cut to 63 characters, and the
    // blanks at its ends are then removed.
    std::string text = table->Read(field, 0, 1).substr(0, max_chars);
    Zo_StringTrim(&text, " \r\n\t");
    return text;
}

bool SelectPrdSpd(CZotable& tables, int32_t prdId, int32_t spdId) {
    tables.CloseAll(ZO_LEVEL_PRODUCT | ZO_LEVEL_SUBPRODUCT);
    Wdbase* products = tables.Handle(Y_PRODUCTS);
    if (!tables.Open(products) || !tables.Select(products, prdId)) {
        products->Close();
        return false;
    }
    Wdbase* subproducts = tables.Handle(Y_SUBPRODS);
    if (!tables.Open(subproducts) || !tables.Select(subproducts, spdId)) {
        subproducts->Close();
        return false;
    }
    return true;
}

bool ReadReflectance(CZotable& tables, int32_t colourId, double values[16]) {
    Wdbase* refl = tables.Handle(Y_FRM_REFL);
    if (!tables.Open(refl) || !refl->SelectIdx(1)) return false;
    // The key is the id right-aligned in 5 characters, for example 42 becomes "   42".
    if (!refl->Seek(FormatC("%5ld", static_cast<long>(colourId)).c_str())) return false;
    for (int i = 0; i < 16; ++i) {
        // Field names run from R_400 to R_700 in steps of 20, always three digits. For example,
        // 85.0 becomes 0.85.
        values[i] = refl->ReadDouble(FormatC("R_%3d", 400 + 20 * i).c_str()) / 100.0;
    }
    return true;
}

}  // namespace job_tables
