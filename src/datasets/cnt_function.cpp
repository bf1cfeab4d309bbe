/*
 * Implements CX. EvaluateCntFunction checks the three arguments and parses the colorant id. It
 * then reads the record's character FORMULA field and hands that field to FormulaMatches, which
 * sums the colorant's amounts over the pairs ReadFormulaPairs yields. Every failure along the way
 * gives "0" rather than an error, so a filter just passes over the record.
 */
#include "datasets/cnt_function.h"

#include <charconv>
#include <string_view>
#include <vector>

#include "formula/formula_text.h"

namespace {

std::string_view TrimBlanks(std::string_view text) {
    while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
    while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
    return text;
}

// The whole text must be the id: "12" or " 12 ", not "12x" nor "".
bool ParseColorantId(std::string_view text, int32_t* id) {
    text = TrimBlanks(text);
    const char* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, *id);
    // from_chars stops at the first non-digit, so stop == end rejects "12x". " 12 " trims to "12"
    // and parses whole, while "" and "   " trim to nothing and are refused.
    return !text.empty() && error == std::errc() && stop == end;
}

// Whether the formula holds `id` (its amounts summed, should it appear twice) and, for the sole
// test, no other colorant with an amount.
bool FormulaMatches(std::string_view formula, int32_t id, bool sole) {
    std::vector<FormulaPair> pairs;
    if (ReadFormulaPairs(formula, &pairs) < 0) return false;
    double amount = 0;
    bool others = false;
    for (const FormulaPair& pair : pairs) {
        if (pair.id == id) {
            // Summed so that id 7 listed twice with 0.5 counts as 1.0. A pair with amount 0 or
            // below is never counted as another colorant.
            amount += pair.quantity;
        } else if (pair.quantity > 0) {
            others = true;
        }
    }
    // For kind "S", pairs (7, 2) and (9, 0) pass for id 7, but (7, 2) and (9, 1) do not.
    return amount > 0 && !(sole && others);
}

}  // namespace

store::Value EvaluateCntFunction(const store::RecordView& record, const std::vector<store::Value>& args) {
    const store::Value no = store::Value::Char("0");
    if (args.size() != 3 || args[0].type != store::ValueType::kNumber || args[0].number != 1 ||
        args[1].type != store::ValueType::kChar || args[2].type != store::ValueType::kChar) {
        return no;
    }
    const std::string_view kind = TrimBlanks(args[1].text);
    if (kind != "F" && kind != "S") return no;
    int32_t id = 0;
    if (!ParseColorantId(args[2].text, &id)) return no;
    const int field = record.FieldIndex("FORMULA");
    if (field < 0 || record.FieldType(field) != 'C') return no;
    return store::Value::Char(FormulaMatches(record.FieldBytes(field), id, kind == "S") ? "1" : "0");
}

void RegisterCntFunction() { store::RegisterRecordHostFunction(kCntFunctionName, EvaluateCntFunction); }
