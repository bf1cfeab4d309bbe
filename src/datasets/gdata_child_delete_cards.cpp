// Rules by record: the cards that remove one record of the parent from the child.
#include "datasets/child_delete_cards.h"
#include "datasets/gdata_child.h"

namespace {

// Whether the child holds a card with the same section, table, key and value as `line`. Leaves
// `line`'s columns as the child's current card, so that Card_Set can add it.
bool HasCard(Zo_GDataChild& child, const std::string& line) {
    const Zo_GDataChild::Card card = Zo_GDataChild::SplitCard(line);
    child.Card_Fill(card.section.c_str(), card.table.c_str(), card.spare.c_str(), card.key.c_str(),
                    card.value.c_str());
    int position = 0;
    return child.Card_Find(true, true, false, true, true, position);
}

}  // namespace

bool Zo_GDataChild::MakeDeleteCard(std::vector<std::string>& cards, int32_t recordId, ZOSPEC spec,
                                   int32_t productId, int32_t subproductId) {
    if (invalid_) return false;
    return MakeChildDeleteCards(dir_from_, spec, recordId, productId, subproductId, cards);
}

bool Zo_GDataChild::DeleteRecord(int32_t recordId, ZOSPEC spec, int32_t productId, int32_t subproductId) {
    std::vector<std::string> cards;
    if (!MakeDeleteCard(cards, recordId, spec, productId, subproductId)) return false;
    for (const std::string& line : cards) {
        if (HasCard(*this, line)) continue;
        int position = -1;
        if (!Card_Set(true, true, true, true, true, position)) return false;
    }
    return true;
}

bool Zo_GDataChild::IsRecordDeleted(int32_t recordId, ZOSPEC spec, int32_t productId, int32_t subproductId) {
    std::vector<std::string> cards;
    return MakeDeleteCard(cards, recordId, spec, productId, subproductId) && HasCard(*this, cards.front());
}
