#pragma once
// Maintenance updates that keep a data set consistent: they delete the records of dependent
// tables whose references no longer lead anywhere, and pack those tables. They work on a table
// set the caller has set to the data set, report progress to an optional sink, and close every
// table of the set when they end. They only delete records, never rewrite them, and read every
// reference before the first deletion.
//
// The int updates answer -1 for a null `tables`, 0 when a table the update needs is missing or
// cannot be opened (nothing changed) or the cleaning failed, 1 when the update ran.
#include "dictionary/table_set_ex.h"
#include "platform/progress.h"

// BAS_HUE records of bases that no longer exist (by ID).
int Zo_UpdateBasesHue(CZotableEx* tables, platform::ProgressSink* progress);
// BAS_BLND records by PTR_ID (-1 stays) and BAS_KS records by ID, against the bases.
int Zo_UpdateBasesColorimetry(CZotableEx* tables, platform::ProgressSink* progress);
// CNT_HUE records of colorants that no longer exist (by ID).
int Zo_UpdateCntsHue(CZotableEx* tables, platform::ProgressSink* progress);
// CNT_BLND records by PTR_ID (-1 stays) and CNT_KS records by ID, against the colorants.
int Zo_UpdateCntsColorimetry(CZotableEx* tables, platform::ProgressSink* progress);
// CNT_FF records against the colorants and BAS_FF records against the bases, by ID.
int Zo_UpdateForceFactors(CZotableEx* tables, platform::ProgressSink* progress);
// In all of them a record stays only when its PROD_KEY is 0 or names an existing product, and its
// SUBP_KEY is 0 or names a sub-product of that product (any keys pass when there are no products).

// TBLCODE records stay only when their base (BASE_ID) and can (CAN_ID) exist and the formula
// table of their product (PROD_ID) and sub-product (SUBP_ID) holds their formula (FRM_ID). -1
// also when the base or can table cannot be opened; 0 without a barcode, products or sub-products
// table, or when a formula table is there but cannot be opened.
int Zo_UpdateBarcodes(CZotableEx* tables, platform::ProgressSink* progress);

// In every sub-product: with `mode` 0 or 2, MASK records of TYPE "BA", "CO" or "CA" whose PNT_ID
// is no base, colorant or can; with `mode` 1 or 2, RULER records of RTYPE "BA" or "CO" whose
// PTR_ID is no base or colorant (types compared exactly). False for a null `tables`, a mode
// outside 0..2, when none of the base, colorant and can tables exists, when one of them or the
// products table is there but cannot be opened, or when a mask or ruler table could not be
// cleaned (the others still are). A missing base, colorant or can table counts as empty.
bool Zo_UpdateMasksAndRulers(CZotableEx* tables, platform::ProgressSink* progress, int mode);
