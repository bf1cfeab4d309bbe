// The cards of a child definition: composing, splitting, searching and editing them.
#include <algorithm>
#include <cstdio>

#include "datasets/gdata_child.h"
#include "platform/ascii_case.h"

namespace {

// "%-*.*s": left-aligned, padded and cut to `width`.
std::string Column(std::string_view text, int width) {
    // Cut first, then padded with spaces, so the result always has exactly `width` characters:
    // Column("AB", 4) gives "AB  " and Column("ABCDEF", 4) gives "ABCD".
    std::string column(text.substr(0, static_cast<size_t>(width)));
    column.resize(static_cast<size_t>(width), ' ');
    return column;
}

// A line that ends before `from` gives an empty column rather than making substr throw. A line
// that ends inside the column gives the shorter rest, unpadded.
std::string_view Slice(const std::string& line, int from, int width) {
    if (from >= static_cast<int>(line.size())) return {};
    return std::string_view(line).substr(static_cast<size_t>(from), static_cast<size_t>(width));
}

// The section column matches when every character equals, a '?' of the searched section
// standing for any character.
bool SectionMatches(std::string_view wanted, std::string_view card) {
    // Card_Find pads both texts to kSectionWidth before calling this, so only unpadded callers can
    // fail on length.
    if (wanted.size() != card.size()) return false;
    for (size_t i = 0; i < wanted.size(); ++i) {
        if (wanted[i] != '?' && platform::AsciiUpper(wanted[i]) != platform::AsciiUpper(card[i]))
            return false;
    }
    return true;
}

}  // namespace

std::string Zo_GDataChild::MakeSezione(int32_t productId, int32_t subproductId) {
    // A section has four digits per id: a larger id would be cut to another level's section
    // (product 12345 would name sub-product 5000 of product 1234).
    constexpr int32_t kMaxLevelId = 9999;
    if (productId > kMaxLevelId || subproductId > kMaxLevelId) return "";
    char text[32] = "";
    if (productId == -2 && subproductId == -2) {
        return "********";
    } else if (productId >= 0 && subproductId == 0) {
        std::snprintf(text, sizeof text, "%04ld0000", static_cast<long>(productId));
    } else if (productId < 0 && subproductId < 0) {
        return "????????";
    } else if (productId > 0 && subproductId < 0) {
        std::snprintf(text, sizeof text, "%04ld????", static_cast<long>(productId));
    } else if (productId > 0 && subproductId > 0) {
        std::snprintf(text, sizeof text, "%04ld%04ld", static_cast<long>(productId),
                      static_cast<long>(subproductId));
    }
    return text;
}

// The result is "" when the spec has no table info or no name; otherwise it is the table name in
// upper case.
std::string Zo_GDataChild::MakeDatabase(ZOSPEC spec) {
    const YTABLE* info = ZoGetFileInfo(spec);
    if (info == nullptr || info->name == nullptr) return "";
    std::string name(info->name);
    for (char& c : name) c = platform::AsciiUpper(c);
    return name;
}

// Columns are cut at fixed offsets and keep their padding. A short line leaves the later columns
// empty, and the value is set only when the line reaches past kValueColumn.
Zo_GDataChild::Card Zo_GDataChild::SplitCard(const std::string& line) {
    Card card;
    card.section = std::string(Slice(line, 0, kSectionWidth));
    card.table = std::string(Slice(line, kSectionWidth, kTableWidth));
    card.spare = std::string(Slice(line, kSectionWidth + kTableWidth, kSpareWidth));
    card.key = std::string(Slice(line, kSectionWidth + kTableWidth + kSpareWidth, kKeyWidth));
    if (static_cast<int>(line.size()) > kValueColumn) card.value = line.substr(kValueColumn);
    return card;
}

// Each column is padded to its width so SplitCard reads it back at the same offsets. The value
// goes last, unpadded.
std::string Zo_GDataChild::JoinCard(const Card& card) {
    return Column(card.section, kSectionWidth) + Column(card.table, kTableWidth) +
           Column(card.spare, kSpareWidth) + Column(card.key, kKeyWidth) + card.value;
}

// A null column argument keeps that column of the chosen card as it was, but the value is always
// replaced: a null value clears it.
void Zo_GDataChild::Card_Fill(const char* section, const char* table, const char* spare, const char* key,
                              const char* value, bool work) {
    Card& card = work ? work_ : current_;
    if (section != nullptr) card.section = Column(section, kSectionWidth);
    if (table != nullptr) card.table = Column(table, kTableWidth);
    if (spare != nullptr) card.spare = Column(spare, kSpareWidth);
    if (key != nullptr) card.key = Column(key, kKeyWidth);
    card.value = value != nullptr ? value : "";
}

void Zo_GDataChild::Card_Make(std::vector<std::string>& cards, const char* section, const char* table,
                              const char* spare, const char* key, const char* value) {
    // Null parts become empty texts, which JoinCard then pads to their column widths.
    cards.push_back(JoinCard(Card{section ? section : "", table ? table : "", spare ? spare : "",
                                  key ? key : "", value ? value : ""}));
}

// `position` is both input and output: the search starts there and ends with the index of the
// match, or -1. Only flagged columns are compared. Passing the found index plus one finds the next
// match.
bool Zo_GDataChild::Card_Find(bool section, bool table, bool spare, bool key, bool value,
                              int& position) const {
    const int count = static_cast<int>(cards_.size());
    if (invalid_ || count == 0) {
        position = -1;
        return false;
    }
    // An out-of-range start, including -1 left by a failed search, restarts the search at the
    // first card.
    if (position < 0 || position >= count) position = 0;
    // The current card's columns are compared padded, as the cards hold them.
    const Card wanted{Column(current_.section, kSectionWidth), Column(current_.table, kTableWidth),
                      Column(current_.spare, kSpareWidth), Column(current_.key, kKeyWidth), current_.value};
    for (int i = position; i < count; ++i) {
        Card card = SplitCard(cards_[static_cast<size_t>(i)]);
        // Re-padding lets a card stored shorter than its columns compare equal to the padded
        // current card.
        card.section = Column(card.section, kSectionWidth);
        card.table = Column(card.table, kTableWidth);
        card.spare = Column(card.spare, kSpareWidth);
        card.key = Column(card.key, kKeyWidth);
        if (section && !SectionMatches(wanted.section, card.section)) continue;
        if (table && !platform::EqualsIgnoringCase(wanted.table, card.table)) continue;
        if (spare && !platform::EqualsIgnoringCase(wanted.spare, card.spare)) continue;
        if (key && !platform::EqualsIgnoringCase(wanted.key, card.key)) continue;
        if (value && !platform::EqualsIgnoringCase(wanted.value, card.value)) continue;
        position = i;
        return true;
    }
    position = -1;
    return false;
}

bool Zo_GDataChild::Card_Get(int position, bool work) {
    if (invalid_ || position < 0 || position >= static_cast<int>(cards_.size())) return false;
    Card card = SplitCard(cards_[static_cast<size_t>(position)]);
    Card_Fill(card.section.c_str(), card.table.c_str(), card.spare.c_str(), card.key.c_str(),
              card.value.c_str(), work);
    return true;
}

bool Zo_GDataChild::Card_Set(bool section, bool table, bool spare, bool key, bool value, int& position) {
    if (invalid_) return false;
    // An out-of-range position appends the whole current card, whatever the flags say, and points
    // `position` at it.
    if (position < 0 || position >= static_cast<int>(cards_.size())) {
        cards_.push_back(JoinCard(current_));
        position = static_cast<int>(cards_.size()) - 1;
        return true;
    }
    // Only the flagged columns of the stored card are replaced; the others keep their stored text.
    Card card = SplitCard(cards_[static_cast<size_t>(position)]);
    if (section) card.section = current_.section;
    if (table) card.table = current_.table;
    if (spare) card.spare = current_.spare;
    if (key) card.key = current_.key;
    if (value) card.value = current_.value;
    cards_[static_cast<size_t>(position)] = JoinCard(card);
    return true;
}

bool Zo_GDataChild::Card_Del(int& position) {
    // After erasing, `position` indexes the card that followed the deleted one, or lies past the
    // end.
    if (invalid_ || position < 0 || position >= static_cast<int>(cards_.size())) return false;
    cards_.erase(cards_.begin() + position);
    return true;
}

// Comparison is byte order after upper-casing, with a prefix sorting first: "abc" against "ABCD"
// gives -1, and "abc" against "ABC" gives 0.
int Zo_GDataChild::Card_Compare(const std::string& a, const std::string& b) {
    const size_t n = std::min(a.size(), b.size());
    for (size_t i = 0; i < n; ++i) {
        const unsigned char x = static_cast<unsigned char>(platform::AsciiUpper(a[i]));
        const unsigned char y = static_cast<unsigned char>(platform::AsciiUpper(b[i]));
        if (x != y) return x < y ? -1 : 1;
    }
    if (a.size() == b.size()) return 0;
    return a.size() < b.size() ? -1 : 1;
}

void Zo_GDataChild::Card_Sort() {
    // Stable, so that cards equal but for case keep the order they were written in: the rules of
    // one level and table are applied in card order.
    std::stable_sort(cards_.begin(), cards_.end(),
                     [](const std::string& a, const std::string& b) { return Card_Compare(a, b) < 0; });
}
