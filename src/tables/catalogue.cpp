#include "tables/catalogue.h"

namespace {

// Level masks: 2 data, 4 product, 8 sub-product, 16 local.
constexpr int32_t kData = 2;
constexpr int32_t kProd = 4;
constexpr int32_t kTree = 14;  // data, product or sub-product directory
constexpr int32_t kSubp = 8;
constexpr int32_t kLocal = 16;
constexpr int32_t kSubpOrLocal = 24;

// Writable: the archive upgrade extends its row with two more indexes.
YTABLE g_catalogue[Y_N_MAX] = {
    {"products", 1, {"products"}, {"ID"}, kData},
    {"subprods", 1, {"subprods"}, {"ID"}, kProd},
    {"cnts", 1, {"cnts"}, {"ID"}, kData},
    {"bases", 1, {"bases"}, {"ID"}, kData},
    {"cnt_blnd", 2, {"cnt_blnd", "cnt_bptr"}, {"ID", "PTR_ID"}, kTree},
    {"cnt_ks", 1, {"cnt_ks"}, {"ID"}, kTree},
    {"bas_blnd", 2, {"bas_blnd", "bas_bptr"}, {"ID", "PTR_ID"}, kTree},
    {"bas_ks", 1, {"bas_ks"}, {"ID"}, kTree},
    {"cans", 2, {"cans", "cans_nom"}, {"ID", "NOM_Q"}, kData},
    {"cnt_hue", 1, {"cnt_hue"}, {"ID"}, kData},
    {"bas_hue", 1, {"bas_hue"}, {"ID"}, kData},
    {"frm",
     5,
     {"frm", "frm_key1", "frm_key2", "frm_key3", "frm_ncs"},
     {"ID", "KEY1", "KEY2", "KEY3", "NCS"},
     kTree},
    {"frm_refl", 1, {"frm_refl"}, {"FRM_ID"}, kTree},
    {"cus", 4, {"cus", "cus_key1", "cus_key2", "cus_key3"}, {"ID", "KEY1", "KEY2", "KEY3"}, kSubpOrLocal},
    {"mask", 1, {"mask"}, {"TYPE+PNT_ID"}, kSubp},
    {"cylinder", 0, {}, {}, kSubp},
    {"approach", 1, {"approach"}, {"DOMIN"}, kSubp},
    {"ucoat", 1, {"ucoat"}, {"ID"}, kData},
    {"specproc", 1, {"specproc"}, {"ID"}, kData},
    {"archive",
     6,
     {"arc", "arc_key1", "arc_key2", "arc_key3", "arc_ncs", "arc_date"},
     {"ID", "KEY1", "KEY2", "KEY3", "NCS", "DATA1"},
     kLocal},
    {"label", 1, {"label"}, {"LABEL*1000+TYPE"}, kData},
    {"param", 1, {"param"}, {"KEY"}, kData},
    {"ruler", 2, {"ruler", "rul_tptr"}, {"ID", "RTYPE+PTR_ID"}, kSubp},
    {"singleks", 1, {"singleks"}, {"ID"}, kData},
    {"thick", 1, {"thick"}, {"ID"}, kData},
    {"substr", 1, {"substr"}, {"ID"}, kData},
    {"basesfrm", 1, {"basesfrm"}, {"ID"}, kData},
    {"cnt_ff", 1, {"cnt_ff"}, {"ID"}, kData},
    {"bas_ff", 1, {"bas_ff"}, {"ID"}, kData},
    {"frmcodes", 0, {}, {}, kData},
    {"singlebl", 2, {"singlebl", "singlebp"}, {"ID", "PTR_ID"}, kTree},
    {"tblcode",
     3,
     {"tblcode", "tblid", "tblbcode"},
     {"ID", "PROD_ID+SUBP_ID+BASE_ID+CAN_ID+FRM_ID", "BARCODE"},
     kData},
    {"ncscorr", 1, {"original"}, {"ORIGINAL"}, kData},
    {"frmhisto", 1, {"date"}, {"DATE"}, kData},
    {"colorkey",
     5,
     {"clr_id", "clr_key1", "clr_key2", "clr_key3", "clr_keys"},
     {"ID", "KEY1", "KEY2", "KEY3", "KEY1+KEY2+KEY3"},
     kData},
    {"clrprds", 2, {"clrprds", "clrs_ids"}, {"CLR_ID", "CLR_ID+PRD_ID+SPD_ID"}, kData},
    {"disps", 1, {"disps"}, {"ID"}, kLocal},
    {"tanks",
     6,
     {"tanks", "tanks2", "tanks3", "tanks4", "tanks5", "tanks6"},
     {"DISP_ID", "VAL(DISP_ID)*1000+TANK", "CIST_ID", "DISP_ID+CNT_ID", "DISP_ID+STR(TANK,5)",
      "DISP_ID+STR(TANK, 5)+CNT_ID"},
     kLocal},
    {"dsp_cal", 0, {}, {}, kLocal},
};

}  // namespace

YTABLE* ZoGetFileInfo(int32_t spec) {
    if (spec < 0 || spec >= Y_N_MAX) return nullptr;
    return &g_catalogue[spec];
}
