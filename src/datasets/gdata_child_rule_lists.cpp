// Rules as lists: the "DELETE_X=" filters of one level and table, read, replaced and edited
// together, and the removal of a level's list rules. They work through the card primitives, so
// the current card is theirs while they run.
//
// Filters are compared exactly, although card searches ignore case: the record store compares
// a filter's literals with case, so (CODE="abc") and (CODE="ABC") are two different rules, and
// removing one must not remove the other.
#include <algorithm>

#include "datasets/gdata_child.h"

namespace {

// Makes the current card name the rule cards of one level and table with `key`; false when the
// level or table is none the cards can name.
bool AimAt(Zo_GDataChild& child, ZOSPEC spec, int32_t productId, int32_t subproductId, const char* key) {
    const std::string section = Zo_GDataChild::MakeSezione(productId, subproductId);
    const std::string table = Zo_GDataChild::MakeDatabase(spec);
    if (section.empty() || table.empty()) return false;
    child.Card_Fill(section.c_str(), table.c_str(), "", key, nullptr);
    return true;
}

// A card with a '?' in its section would never be applied: lists are edited for one level.
bool AimAtOneLevel(Zo_GDataChild& child, ZOSPEC spec, int32_t productId, int32_t subproductId) {
    return AimAt(child, spec, productId, subproductId, Zo_GDataChild::kDeleteList) &&
           child.CurrentCard().section.find('?') == std::string::npos;
}

// Positions of the cards the current card names, in card order.
std::vector<int> NamedCards(Zo_GDataChild& child) {
    std::vector<int> positions;
    const int count = static_cast<int>(child.GetCards().size());
    for (int position = 0; position < count && child.Card_Find(true, true, false, true, false, position);
         ++position) {
        positions.push_back(position);
    }
    return positions;
}

std::string ValueAt(const Zo_GDataChild& child, int position) {
    return Zo_GDataChild::SplitCard(child.GetCards()[static_cast<size_t>(position)]).value;
}

// Removes the cards the current card names (only those holding `value`, when given).
void RemoveNamedCards(Zo_GDataChild& child, const std::string* value) {
    const std::vector<int> positions = NamedCards(child);
    for (auto it = positions.rbegin(); it != positions.rend(); ++it) {
        int position = *it;
        if (value == nullptr || ValueAt(child, position) == *value) child.Card_Del(position);
    }
}

void AppendCard(Zo_GDataChild& child, const std::string& value) {
    child.Card_Fill(nullptr, nullptr, nullptr, nullptr, value.c_str());
    int position = -1;
    child.Card_Set(true, true, true, true, true, position);
}

}  // namespace

bool Zo_GDataChild::GetDeleteRecordEx(std::vector<std::string>& values, ZOSPEC spec, int32_t productId,
                                      int32_t subproductId) {
    values.clear();
    if (invalid_ || !AimAt(*this, spec, productId, subproductId, kDeleteList)) return false;
    for (int position : NamedCards(*this)) values.push_back(ValueAt(*this, position));
    return true;
}

bool Zo_GDataChild::SetDeleteRecordEx(const std::vector<std::string>& values, ZOSPEC spec, int32_t productId,
                                      int32_t subproductId) {
    if (invalid_ || !AimAtOneLevel(*this, spec, productId, subproductId)) return false;
    RemoveNamedCards(*this, nullptr);
    for (const std::string& value : values) AppendCard(*this, value);
    return true;
}

bool Zo_GDataChild::UpdateDeleteRecordEx(const std::vector<std::string>& added,
                                         const std::vector<std::string>& removed, ZOSPEC spec,
                                         int32_t productId, int32_t subproductId) {
    std::vector<std::string> present;
    if (!GetDeleteRecordEx(present, spec, productId, subproductId) ||
        !AimAtOneLevel(*this, spec, productId, subproductId)) {
        return false;
    }
    for (const std::string& value : added) {
        if (std::find(present.begin(), present.end(), value) != present.end()) continue;
        AppendCard(*this, value);
        present.push_back(value);
    }
    for (const std::string& value : removed) RemoveNamedCards(*this, &value);
    return true;
}

bool Zo_GDataChild::CleanRules(ZOSPEC spec, int32_t productId, int32_t subproductId, bool /*unused*/) {
    if (invalid_) return false;
    for (const char* key : {kSelectList, kDeleteList}) {
        if (!AimAt(*this, spec, productId, subproductId, key)) return false;
        RemoveNamedCards(*this, nullptr);
    }
    return true;
}
