/*
 * Finds a ruler factor by seeking the type-and-id index with a key built to match it.
 */
#include "formula/ruler.h"

#include "formula/c_format.h"
#include "formula/formula_text.h"
#include "store/wdbase.h"

namespace {

constexpr int kTypeAndIdIndex = 2;  // RTYPE+PTR_ID
constexpr size_t kMaxRuleText = 64;

}  // namespace

std::optional<double> RulerLookup(Wdbase* ruler, const char* type, int32_t id) {
    ruler->SelectIdx(kTypeAndIdIndex);
    // The type is cut or padded to two characters and the id right-aligned in five, so "CO" and 42
    // give "CO   42".
    const std::string key = FormatC("%2.2s%5ld", type, static_cast<long>(id));
    if (ruler->Seek(key.c_str()) != 1) return std::nullopt;
    const std::string rule = ruler->Read("RULE", 0, 0).substr(0, kMaxRuleText);
    double factor = 0.0;
    if (!ReadLeadingNumber(rule, &factor)) return std::nullopt;
    return factor;
}
