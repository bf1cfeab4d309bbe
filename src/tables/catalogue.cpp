/*
 * Holds the catalogue as one writable array indexed by table spec and answers lookups on it. Entry
 * builds each row from a file name, index file names paired in order with their key expressions,
 * and a level mask. ZoGetFileInfo returns a row by spec after a bounds check. ZoSpecOfTable and
 * ZoSpecOfIndex search the rows linearly by name, case ignored, and return the first match.
 */
#include "tables/catalogue.h"

#include <cctype>
#include <initializer_list>

namespace {

// Level masks: 2 data, 4 product, 8 sub-product, 16 local.
constexpr int32_t kData = 2;
constexpr int32_t kProd = 4;
constexpr int32_t kTree = 14;  // data, product or sub-product directory
constexpr int32_t kSubp = 8;
constexpr int32_t kLocal = 16;
// 24 is 8 + 16: the sub-product or the local level.
constexpr int32_t kSubpOrLocal = 24;

// A catalogue row; the fixed marks belong to the record store's layout.
constexpr YTABLE Entry(const char* name, std::initializer_list<const char*> names,
                       std::initializer_list<const char*> keys, int32_t levels) {
    // idx_count is the number of index names given. The -1 values and the zero pair are the fixed
    // marks, levels becomes level_mask, and the last -1 fills end_mark.
    YTABLE entry{{-1, {0, 0}, name, -1, static_cast<int32_t>(names.size()), {}, {}}, levels, -1};
    int i = 0;
    // Names and keys are paired by position, so the nth key belongs to the nth index file. Neither
    // list may be longer than idx_names or idx_keys.
    for (const char* n : names) entry.idx_names[i++] = n;
    i = 0;
    for (const char* k : keys) entry.idx_keys[i++] = k;
    return entry;
}

// Writable: the archive upgrade extends its row with two more indexes.
YTABLE g_catalogue[Y_N_MAX] = {
    Entry("products", {"products"}, {"ID"}, kData),
    Entry("subprods", {"subprods"}, {"ID"}, kProd),
    Entry("cnts", {"cnts"}, {"ID"}, kData),
    Entry("bases", {"bases"}, {"ID"}, kData),
    Entry("cnt_blnd", {"cnt_blnd", "cnt_bptr"}, {"ID", "PTR_ID"}, kTree),
    Entry("cnt_ks", {"cnt_ks"}, {"ID"}, kTree),
    Entry("bas_blnd", {"bas_blnd", "bas_bptr"}, {"ID", "PTR_ID"}, kTree),
    Entry("bas_ks", {"bas_ks"}, {"ID"}, kTree),
    Entry("cans", {"cans", "cans_nom"}, {"ID", "NOM_Q"}, kData),
    Entry("cnt_hue", {"cnt_hue"}, {"ID"}, kData),
    Entry("bas_hue", {"bas_hue"}, {"ID"}, kData),
    Entry("frm", {"frm", "frm_key1", "frm_key2", "frm_key3", "frm_ncs"},
          {"ID", "KEY1", "KEY2", "KEY3", "NCS"}, kTree),
    Entry("frm_refl", {"frm_refl"}, {"FRM_ID"}, kTree),
    Entry("cus", {"cus", "cus_key1", "cus_key2", "cus_key3"}, {"ID", "KEY1", "KEY2", "KEY3"}, kSubpOrLocal),
    Entry("mask", {"mask"}, {"TYPE+PNT_ID"}, kSubp),
    Entry("cylinder", {}, {}, kSubp),
    Entry("approach", {"approach"}, {"DOMIN"}, kSubp),
    Entry("ucoat", {"ucoat"}, {"ID"}, kData),
    Entry("specproc", {"specproc"}, {"ID"}, kData),
    Entry("archive", {"arc", "arc_key1", "arc_key2", "arc_key3", "arc_ncs", "arc_date"},
          {"ID", "KEY1", "KEY2", "KEY3", "NCS", "DATA1"}, kLocal),
    Entry("label", {"label"}, {"LABEL*1000+TYPE"}, kData),
    Entry("param", {"param"}, {"KEY"}, kData),
    Entry("ruler", {"ruler", "rul_tptr"}, {"ID", "RTYPE+PTR_ID"}, kSubp),
    Entry("singleks", {"singleks"}, {"ID"}, kData),
    Entry("thick", {"thick"}, {"ID"}, kData),
    Entry("substr", {"substr"}, {"ID"}, kData),
    Entry("basesfrm", {"basesfrm"}, {"ID"}, kData),
    Entry("cnt_ff", {"cnt_ff"}, {"ID"}, kData),
    Entry("bas_ff", {"bas_ff"}, {"ID"}, kData),
    Entry("frmcodes", {}, {}, kData),
    Entry("singlebl", {"singlebl", "singlebp"}, {"ID", "PTR_ID"}, kTree),
    Entry("tblcode", {"tblcode", "tblid", "tblbcode"},
          {"ID", "PROD_ID+SUBP_ID+BASE_ID+CAN_ID+FRM_ID", "BARCODE"}, kData),
    Entry("ncscorr", {"original"}, {"ORIGINAL"}, kData),
    Entry("frmhisto", {"date"}, {"DATE"}, kData),
    Entry("colorkey", {"clr_id", "clr_key1", "clr_key2", "clr_key3", "clr_keys"},
          {"ID", "KEY1", "KEY2", "KEY3", "KEY1+KEY2+KEY3"}, kData),
    Entry("clrprds", {"clrprds", "clrs_ids"}, {"CLR_ID", "CLR_ID+PRD_ID+SPD_ID"}, kData),
    Entry("disps", {"disps"}, {"ID"}, kLocal),
    Entry("tanks", {"tanks", "tanks2", "tanks3", "tanks4", "tanks5", "tanks6"},
          {"DISP_ID", "VAL(DISP_ID)*1000+TANK", "CIST_ID", "DISP_ID+CNT_ID", "DISP_ID+STR(TANK,5)",
           "DISP_ID+STR(TANK, 5)+CNT_ID"},
          kLocal),
    Entry("dsp_cal", {}, {}, kLocal),
};

// Compares to the end of both names, byte by byte with case ignored: "Mask" matches "mask", but
// "mas" and "masks" do not. b must end with a NUL, while a is bounded by its size.
bool SameName(std::string_view a, const char* b) {
    size_t i = 0;
    for (; i < a.size() && b[i] != '\0'; ++i) {
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    }
    return i == a.size() && b[i] == '\0';
}

}  // namespace

// The row at position spec is the table of that ZOSPEC value, so the rows must stay in enum order.
// For example, spec 14, Y_MASK, is the "mask" row.
YTABLE* ZoGetFileInfo(int32_t spec) {
    if (spec < 0 || spec >= Y_N_MAX) return nullptr;
    return &g_catalogue[spec];
}

// Matches file names only, not index names. "arc" is found only by ZoSpecOfIndex, which returns 19
// for it.
int32_t ZoSpecOfTable(std::string_view name) {
    for (int32_t spec = 0; spec < Y_N_MAX; ++spec) {
        if (SameName(name, g_catalogue[spec].name)) return spec;
    }
    return -1;
}

int32_t ZoSpecOfIndex(std::string_view name) {
    for (int32_t spec = 0; spec < Y_N_MAX; ++spec) {
        const YTABLE& table = g_catalogue[spec];
        // Only the first idx_count names are searched, so a row with no indexes, such as cylinder,
        // never matches. The earliest row listing the name wins.
        for (int32_t i = 0; i < table.idx_count; ++i) {
            if (table.idx_names[i] != nullptr && SameName(name, table.idx_names[i])) return spec;
        }
    }
    return -1;
}
