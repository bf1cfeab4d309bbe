// Looking up catalogue tables by the names of their files.
#include <gtest/gtest.h>

#include <string>

#include "tables/catalogue.h"

namespace {

struct NameCase {
    const char* name;
    int32_t table;  // by its table name
    int32_t index;  // by its index file name
};

TEST(CatalogueLookup, FindsTablesAndIndexOwnersInAnyCase) {
    const NameCase cases[] = {
        {"FRM", Y_FRM, Y_FRM},
        {"frm_key2", -1, Y_FRM},
        {"BASES", Y_BASES, Y_BASES},
        {"BASESFRM", Y_BASESFRM, Y_BASESFRM},
        {"Clr_Keys", -1, Y_COLORKEY},
        {"COLORKEY", Y_COLORKEY, -1},
        {"DATE", -1, Y_FRM_HISTORY},
        {"ORIGINAL", -1, Y_NCSCORR},
        {"RUL_TPTR", -1, Y_RULER},
        {"CYLINDER", Y_CYLINDER, -1},
        {"FR", -1, -1},
        {"FRMX", -1, -1},
        {"", -1, -1},
    };
    for (const NameCase& c : cases) {
        EXPECT_EQ(ZoSpecOfTable(c.name), c.table) << c.name;
        EXPECT_EQ(ZoSpecOfIndex(c.name), c.index) << c.name;
    }
}

// No index file name is given to two tables, so the owner of a file is never a guess.
TEST(CatalogueLookup, EveryIndexNameHasOneOwner) {
    for (int32_t spec = 0; spec < Y_N_MAX; ++spec) {
        const YTABLE* table = ZoGetFileInfo(spec);
        for (int32_t i = 0; i < table->idx_count; ++i) {
            EXPECT_EQ(ZoSpecOfIndex(table->idx_names[i]), spec) << table->idx_names[i];
        }
    }
}

}  // namespace
