/*
 * Implements the text-level operations of a formula: storing the trimmed text, counting and
 * parsing its pairs, appending pairs and rescaling all quantities. The text in text_ is the only
 * state. Each reading operation parses text_ again through ReadFormulaPairs, and writes go back
 * through AppendFormulaPair or WriteFormulaPairs.
 */
#include "formula/yformula.h"

#include "formula/formula_text.h"
#include "formula/quantity_text.h"

namespace {

// Quantities at or below this are no quantity at all once a formula is rescaled.
constexpr double kSmallestQuantity = 1e-16;

}  // namespace

// A null pointer becomes an empty view, so set(nullptr) empties the formula.
int yformula::set(const char* text) { return set(std::string_view(text != nullptr ? text : "")); }

int yformula::set(std::string_view text) {
    constexpr std::string_view kBlanks = " \n\r\t";
    const size_t first = text.find_first_not_of(kBlanks);
    if (first == std::string_view::npos) {
        text_.clear();
    } else {
        // Because a non-blank character exists, find_last_not_of finds one too; for "  12,0.5\n",
        // first is 2 and last is 7, so the kept length is 6 and the text is "12,0.5".
        text_.assign(text.substr(first, text.find_last_not_of(kBlanks) - first + 1));
    }
    return 1;
}

int yformula::count() const { return ReadFormulaPairs(text_, nullptr); }

int yformula::parse(int32_t* ids, double* quantities) const {
    std::vector<FormulaPair> pairs;
    // The pairs are collected before anything is copied, so a malformed text leaves both arrays
    // untouched.
    if (ReadFormulaPairs(text_, &pairs) < 0) return -1;
    for (size_t i = 0; i < pairs.size(); ++i) {
        if (ids != nullptr) ids[i] = pairs[i].id;
        if (quantities != nullptr) quantities[i] = pairs[i].quantity;
    }
    return static_cast<int>(pairs.size());
}

int yformula::parse(std::vector<int32_t>* ids, std::vector<double>* quantities) const {
    // Sizes the vectors with count(), then parses again to fill them, so the text is read twice.
    const int n = count();
    if (n < 0) return -1;
    if (ids != nullptr) ids->resize(n);
    if (quantities != nullptr) quantities->resize(n);
    return parse(ids != nullptr ? ids->data() : nullptr,
                 quantities != nullptr ? quantities->data() : nullptr);
}

int yformula::add(int32_t id, std::string_view quantity) {
    // The length check comes before the append, so an oversized quantity leaves the text
    // unchanged.
    if (quantity.size() > kMaxQuantityText) return 0;
    AppendFormulaPair(&text_, id, quantity);
    return 1;
}

int yformula::add(int32_t id, double quantity, int decimals, bool exponentForm) {
    std::string text;
    if (!QuantityText(quantity, decimals, exponentForm, &text)) return 0;
    return add(id, text);
}

int yformula::resize(double from, double to, int decimals, bool exponentForm) {
    // The negated comparisons also reject NaN sizes.
    if (!(from > 0.0) || !(to > 0.0)) return 0;
    std::vector<FormulaPair> pairs;
    if (ReadFormulaPairs(text_, &pairs) < 0) return 0;
    // For example, from 1000 to 250 gives a factor of 0.25, so a quantity of 0.5 becomes 0.125.
    const double factor = to / from;
    std::vector<FormulaPair> kept;
    kept.reserve(pairs.size());
    for (FormulaPair pair : pairs) {
        pair.quantity *= factor;
        // A pair with an id below 1 is dropped however large its quantity is.
        if (pair.quantity > kSmallestQuantity && pair.id >= 1) kept.push_back(pair);
    }
    return WriteFormulaPairs(kept, decimals, exponentForm, &text_) ? 1 : 0;
}
