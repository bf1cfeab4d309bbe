#pragma once
// The catalogue of the 39 tables of a tinting data set: file names, index files and keys, and
// the directory levels where each table may lie.
#include <cstdint>
#include <string_view>

#include "store/wdbase.h"

enum ZOSPEC : int32_t {
    Y_PRODUCTS = 0,
    Y_SUBPRODS = 1,
    Y_CNTS = 2,
    Y_BASES = 3,
    Y_CNT_BLND = 4,
    Y_CNT_KS = 5,
    Y_BAS_BLND = 6,
    Y_BAS_KS = 7,
    Y_CANS = 8,
    Y_CNT_HUE = 9,
    Y_BAS_HUE = 10,
    Y_FRM = 11,
    Y_FRM_REFL = 12,
    Y_CUS = 13,
    Y_MASK = 14,
    Y_CYLINDER = 15,
    Y_APPROACH = 16,
    Y_UCOAT = 17,
    Y_SPECPROC = 18,
    Y_ARCHIVE = 19,
    Y_LABEL = 20,
    Y_PARAM = 21,
    Y_RULER = 22,
    Y_SINGLE_KS = 23,
    Y_THICKNESS = 24,
    Y_SUBSTRATE = 25,
    Y_BASESFRM = 26,
    Y_CNT_FF = 27,
    Y_BAS_FF = 28,
    Y_FRMCODES = 29,
    Y_SINGLE_BLND = 30,
    Y_TBLCODE = 31,
    Y_NCSCORR = 32,
    Y_FRM_HISTORY = 33,
    Y_COLORKEY = 34,
    Y_CLRPRDS = 35,
    Y_DISPS = 36,
    Y_TANKS = 37,
    Y_DSP_CAL = 38,
    Y_N_MAX = 39
};

// Directory levels, single bits; a level mask is a set of them.
enum ZoLevel : int {
    ZO_LEVEL_DATA = 2,        // data directory of the current data set
    ZO_LEVEL_PRODUCT = 4,     // product subdirectory (PATH of the current product)
    ZO_LEVEL_SUBPRODUCT = 8,  // sub-product subdirectory below it
    ZO_LEVEL_LOCAL = 16,      // the workstation's local directory
};

// One table's files: the record store's binding (table and index names without extension,
// unused index slots null), handed to Wdbase::SetFiles as it is, then the levels where the
// table may lie.
struct YTABLE : DB_DEF {
    int32_t level_mask;
    int32_t end_mark;  // -1
};

// The catalogue entry of `spec`; null outside 0..38. The entries are writable: the archive
// upgrade adds two indexes to its row.
YTABLE* ZoGetFileInfo(int32_t spec);

// The catalogue table whose file is called `name` (without extension, any case), -1 when
// none is.
int32_t ZoSpecOfTable(std::string_view name);
// The catalogue table that owns the index file `name` (without extension, any case), -1 when
// no table has one of that name.
int32_t ZoSpecOfIndex(std::string_view name);
