// The updates that clean tables owned by bases or colorants.
#include "datasets/reference_updates.h"

#include "datasets/reference_cleaning.h"

int Zo_UpdateBasesHue(CZotableEx* tables, platform::ProgressSink* progress) {
    return CleanOwnedTables(tables, progress, {{Y_BAS_HUE, Y_BASES, "ID", false}});
}

int Zo_UpdateBasesColorimetry(CZotableEx* tables, platform::ProgressSink* progress) {
    // The tables are cleaned in list order, so if the BAS_BLND purge fails, BAS_KS is left
    // untouched.
    return CleanOwnedTables(tables, progress,
                            {{Y_BAS_BLND, Y_BASES, "PTR_ID", true}, {Y_BAS_KS, Y_BASES, "ID", false}});
}

int Zo_UpdateCntsHue(CZotableEx* tables, platform::ProgressSink* progress) {
    return CleanOwnedTables(tables, progress, {{Y_CNT_HUE, Y_CNTS, "ID", false}});
}

int Zo_UpdateCntsColorimetry(CZotableEx* tables, platform::ProgressSink* progress) {
    // The colorant counterpart of the base colorimetry update: only the blend table keeps owners
    // of -1.
    return CleanOwnedTables(tables, progress,
                            {{Y_CNT_BLND, Y_CNTS, "PTR_ID", true}, {Y_CNT_KS, Y_CNTS, "ID", false}});
}

int Zo_UpdateForceFactors(CZotableEx* tables, platform::ProgressSink* progress) {
    // Colorants and bases are each read once, both before CNT_FF is changed.
    return CleanOwnedTables(tables, progress,
                            {{Y_CNT_FF, Y_CNTS, "ID", false}, {Y_BAS_FF, Y_BASES, "ID", false}});
}
