/*
 * Splits a formula text into id and quantity pairs, looks each id up in a data set's colorant
 * table and hands each colorant, with the code stored for it, to the caller. FormulaItems cuts the
 * text at commas, ReadColorantId accepts only whole positive numbers, and Stop records the reason
 * and gives the 0 result. The colorant table is opened only when it is not already open, and the
 * walk does not close it. Each pair is checked before it is handed on, so the pairs before a
 * failure have already been taken.
 */
#include "output/formula_colorants.h"

#include <charconv>
#include <vector>

#include "common/zo_text.h"
#include "formula/record_fields.h"
#include "store/wdbase.h"
#include "tables/table_set.h"

namespace {

constexpr int kMaxCode = 32;

// The items of a formula text between commas, white space around each cut away. A comma that
// ends the text closes the last pair and opens none.
std::vector<std::string> FormulaItems(const std::string& frm) {
    std::vector<std::string> items;
    size_t at = 0;
    while (at <= frm.size()) {
        const size_t comma = frm.find(',', at);
        std::string item = frm.substr(at, comma == std::string::npos ? std::string::npos : comma - at);
        Zo_StringTrim(&item, kZoWhiteSpace);
        items.push_back(std::move(item));
        if (comma == std::string::npos) break;
        at = comma + 1;
    }
    // Example: "5,1.2," yields "5", "1.2" and "", and the empty last item is dropped; a lone ","
    // yields two empty items and keeps one.
    if (items.size() > 1 && items.back().empty()) items.pop_back();
    return items;
}

// A colorant id: the whole item is a number above 0.
bool ReadColorantId(const std::string& item, int32_t& id) {
    const char* end = item.data() + item.size();
    const auto [stop, error] = std::from_chars(item.data(), end, id);
    // from_chars must consume the whole item, so "12a" is refused and so is "0".
    return error == std::errc() && stop == end && id > 0;
}

int Stop(std::string* why, std::string reason) {
    if (why) *why = std::move(reason);
    return 0;
}

}  // namespace

int WalkColorants(const std::string& frm, CZotable& tables,
                  const std::function<void(const CodedColorant&)>& take, std::string* why) {
    if (frm.empty()) return Stop(why, "the formula is empty");
    const std::string dataSet =
        tables.GetDataId() ? "data set " + std::to_string(tables.GetDataId()) : "the default data set";
    Wdbase* colorants = tables.Handle(Y_CNTS);
    if (!colorants->IsOpen() && !tables.Open(colorants))
        return Stop(why, "the colorant table of " + dataSet + " cannot be opened");
    const std::vector<std::string> items = FormulaItems(frm);
    // Items alternate id and quantity, so only even positions are read as ids; an odd count leaves
    // the last id without a quantity and stops the walk.
    for (size_t i = 0; i < items.size(); i += 2) {
        CodedColorant colorant;
        colorant.idText = items[i];
        if (!ReadColorantId(colorant.idText, colorant.id))
            return Stop(why, "the formula item \"" + colorant.idText + "\" is no colorant id");
        if (i + 1 >= items.size())
            return Stop(why, "colorant " + colorant.idText + " has no quantity in the formula");
        if (!tables.Select(colorants, colorant.id))
            return Stop(why, "colorant " + colorant.idText + " is not in the colorant table of " + dataSet);
        colorant.quantityText = items[i + 1];
        colorant.code = ReadTrimmed(colorants, "CODE", kMaxCode);
        take(colorant);
    }
    return 1;
}
