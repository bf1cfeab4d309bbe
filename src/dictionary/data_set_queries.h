#pragma once
// Questions about an installed data set that only its own tables can answer: whether it is
// hidden, whether an id names a visible data set, where it starts, where a product's or
// sub-product's directory lies, whether two sub-products share one, and which colorant modules
// it holds. Each builds its own table set and closes every table before returning.
#include <cstdint>
#include <string>

class CZotable;

// The directory of product `productId` (0: the data directory itself) or of its sub-product
// `subproductId` in the data set at `dataDir`. False when a requested record is missing; a
// missing sub-product leaves the product directory in `path`.
bool Zo_GetPathFromLevelIDs(const std::string& dataDir, int32_t productId, int32_t subproductId,
                            std::string& path);

// 1 when `id` is a registered, visible data set (its directory and description in `path` and
// `descr`). Without DATACTL, id 0 stands for the default data root and gives 1. A hidden data
// set gives 0 with `*hidden` = 1.
int Zo_CheckCatalogueId(uint32_t id, std::string* path, std::string* descr, int* hidden);

// The product and sub-product the data set's tables stand on when opened; 1 when both are set.
int Zo_GetDefaultPrdSpdIds(uint32_t id, int32_t* productId, int32_t* subproductId);

// 1 when the data set's settings hold FRM_HIDDEN = 1.
int Zo_IsAnHiddenGdata(uint32_t id);
// 1 when any data set registered in DATACTL is hidden.
int Zo_IsThereAnHiddenGdata();
bool NEZO_IsAnHiddenGdata(uint32_t id);

// True when another sub-product of the same product (with `skipDeleted`, a live one) lies in
// the same directory as `subproductId`.
bool Zo_IsAnAlias(const std::string& dataDir, int32_t productId, int32_t subproductId, bool skipDeleted);

// Counts the colorants of type A into `*aCount` (reset first) and of type B (base components)
// into `*bCount` (added to the caller's value). True when any colorant had type A or B.
bool Zo_CheckBasesModules(CZotable& tables, int* aCount, int* bCount);
