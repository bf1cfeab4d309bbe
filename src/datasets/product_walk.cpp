/*
 * Iterates products and sub-products with index 0 selected. It closes the level tables before each
 * visit so that tables opened for one record never carry over to the next, and again after the
 * last one.
 */
#include "datasets/product_walk.h"

void ForEachProduct(CZotableEx& tables, const std::function<void(Wdbase& product)>& visit) {
    Wdbase* products = tables.Handle(Y_PRODUCTS);
    products->SelectIdx(0);
    for (products->Top(); !products->Eof(); products->Next()) {
        tables.CloseAll(ZO_LEVEL_PRODUCT | ZO_LEVEL_SUBPRODUCT);
        visit(*products);
    }
    tables.CloseAll(ZO_LEVEL_PRODUCT | ZO_LEVEL_SUBPRODUCT);
}

TableOpening ForEachSubProduct(CZotableEx& tables, const std::function<void(Wdbase& subproduct)>& visit) {
    // The handle is taken before the open but is only used once the open has succeeded.
    Wdbase* subprods = tables.Handle(Y_SUBPRODS);
    const TableOpening opening = OpenTable(tables, Y_SUBPRODS);
    if (opening != TableOpening::kOpened) return opening;
    subprods->SelectIdx(0);
    for (subprods->Top(); !subprods->Eof(); subprods->Next()) {
        tables.CloseAll(ZO_LEVEL_SUBPRODUCT);
        visit(*subprods);
    }
    tables.CloseAll(ZO_LEVEL_SUBPRODUCT);
    subprods->Close();
    return TableOpening::kOpened;
}
