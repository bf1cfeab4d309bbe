// Whether a base is made from given components: a blended base's formula (its Y_BASESFRM
// record) names the colorants it is mixed from, so a base whose formula holds a colorant that
// leaves the child cannot be made in the child either.
#include <algorithm>

#include "datasets/gdata_child.h"
#include "dictionary/table_set_ex.h"
#include "formula/yformula.h"
#include "formula/zo_base.h"

bool Zo_GDataChild::IsBaseLinkedToBaseComponent(const std::vector<uint32_t>& components, int32_t baseId,
                                                int32_t productId, int32_t subproductId) {
    if (invalid_ || dir_from_.empty() || components.empty()) return false;
    // The base and its formula as the product and sub-product see them (their own records first).
    CZotableEx parent;
    Zo_Base base;
    const bool found = parent.AlignTable(dir_from_, productId, subproductId) &&
                       base.Set(baseId, parent) != 0 && base.BaseFrmId != 0;
    parent.CloseAll();
    if (!found) return false;
    yformula formula;
    formula.set(base.BaseFrm);
    std::vector<int32_t> ids;
    if (formula.parse(&ids, nullptr) <= 0) return false;
    return std::any_of(ids.begin(), ids.end(), [&components](int32_t id) {
        return id > 0 &&
               std::find(components.begin(), components.end(), static_cast<uint32_t>(id)) != components.end();
    });
}
