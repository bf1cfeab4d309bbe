// The yformula operations that read tables: formula fields, rulers and colorant weights.
#include <strings.h>

#include <cmath>
#include <string>
#include <vector>

#include "formula/c_format.h"
#include "formula/formula_text.h"
#include "formula/quantity_text.h"
#include "formula/record_fields.h"
#include "formula/ruler.h"
#include "formula/yformula.h"
#include "store/wdbase.h"
#include "tables/borrowed_table.h"
#include "tables/table_set.h"

namespace {

// Specific weights and factors below this are taken as missing: dividing by them is meaningless.
constexpr double kSmallestFactor = 1.1920928955078125e-7;

// Rulers belong to formula tables only ("FRM.DBF" at any level).
bool IsFormulaTable(Wdbase* table) { return strncasecmp(table->GetName(0).c_str(), "FRM", 3) == 0; }

}  // namespace

// Reads the field into a zero-filled buffer one character longer than the field, so the text stays
// terminated even when ReadString fills the whole length. Returns ReadString's result, not the
// result of set or set_and_ruler.
int yformula::read(Wdbase* table, Wdbase* ruler) {
    if (table == nullptr || !table->IsOpen()) return 0;
    // A field number of at least 1 counts as present; FRM is used only when FORMULA is absent.
    const char* field = table->FieldNo("FORMULA") >= 1 ? "FORMULA" : "FRM";
    const int length = table->FieldLen(field);
    if (length <= 0) return 0;
    std::vector<char> buffer(length + 1, '\0');
    const int result = table->ReadString(field, buffer.data(), length + 1, 1, 1);
    // The ruler is applied only when the table's name begins with "FRM" in any letter case.
    if (ruler != nullptr && ruler->IsOpen() && IsFormulaTable(table)) {
        // A table without a BASE_ID field looks up the ruler with base id 0.
        const int32_t base_id = table->FieldNo("BASE_ID") >= 1 ? table->ReadLong("BASE_ID") : 0;
        set_and_ruler(buffer.data(), base_id, ruler, false);
    } else {
        set(buffer.data());
    }
    return result;
}

int yformula::set_and_ruler(const char* text, int32_t baseId, Wdbase* ruler, bool invert) {
    set(text);
    // set always runs first, so without an open ruler the trimmed text is kept unscaled.
    if (ruler == nullptr || !ruler->IsOpen()) return 1;
    return ApplyRuler(baseId, ruler, invert, 1.0);
}

int yformula::set_and_ruler_ex(const char* text, int32_t baseId, Wdbase* ruler, bool invert, double scale) {
    set(text);
    // A scale of 0 keeps the text as set; scaling by it would make every quantity 0.
    if (scale == 0.0) return 1;
    // Unlike set_and_ruler, the ruler is skipped when baseId is below 1, while the scale still
    // applies.
    const bool use_ruler = ruler != nullptr && ruler->IsOpen() && baseId >= 1;
    return ApplyRuler(baseId, use_ruler ? ruler : nullptr, invert, scale);
}

int yformula::ApplyRuler(int32_t baseId, Wdbase* ruler, bool invert, double scale) {
    std::vector<FormulaPair> pairs;
    // A malformed text empties the formula and gives 0.
    if (ReadFormulaPairs(text_, &pairs) < 0) {
        text_.clear();
        return 0;
    }
    // The text is rebuilt pair by pair through add, so any failure further on leaves it empty.
    text_.clear();
    if (pairs.empty()) return 1;
    // A missing base entry counts as 1, and a colorant entry multiplies the base factor. For
    // example, with base 2, colorant 1.5, quantity 1 and scale 1, the result is 3, or 1/3 when
    // inverted.
    const double base_factor = ruler != nullptr ? RulerLookup(ruler, "BA", baseId).value_or(1.0) : 1.0;
    for (const FormulaPair& pair : pairs) {
        double factor = base_factor;
        if (ruler != nullptr) {
            if (const auto colorant_factor = RulerLookup(ruler, "CO", pair.id))
                factor = *colorant_factor * base_factor;
        }
        const double scaled = pair.quantity * scale;
        // When inverted, a factor that is not above 0 leaves the scaled quantity undivided.
        const double quantity = invert ? (factor > 0.0 ? scaled / factor : scaled) : scaled * factor;
        // A quantity that is no number cannot be appended, like one whose text is too long.
        if (!std::isfinite(quantity) || !add(pair.id, FormatC("%lg", quantity))) {
            text_.clear();
            return 0;
        }
    }
    return 1;
}

int yformula::to_volume(CZotable* tables, double factor, int decimals, bool exponentForm) {
    return ConvertSpecificWeight(tables, factor, decimals, exponentForm, true);
}

int yformula::to_weight(CZotable* tables, double factor, int decimals, bool exponentForm) {
    return ConvertSpecificWeight(tables, factor, decimals, exponentForm, false);
}

int yformula::ConvertSpecificWeight(CZotable* tables, double factor, int decimals, bool exponentForm,
                                    bool toVolume) {
    // The negated test also rejects a NaN factor.
    if (!(factor >= kSmallestFactor) || tables == nullptr) return 0;
    std::vector<FormulaPair> pairs;
    if (ReadFormulaPairs(text_, &pairs) < 0) return 0;

    {
        // The block limits the borrowed colorant table to the conversion loop.
        BorrowedTable colorants(*tables, tables->Handle(Y_CNTS));
        if (!colorants) return 0;
        for (FormulaPair& pair : pairs) {
            // For example, with SPEC_W 1200 and factor 1, a quantity of 2 becomes 1.6667 as volume
            // (2 × 1000 / 1200) or 2.4 as weight (2 × 1.2).
            const double spec_w =
                tables->Select(colorants.get(), pair.id) ? colorants->ReadDouble("SPEC_W") : 0.0;
            // An unknown colorant reads as 0, so it fails here along with a too-small weight. The
            // pairs are local, so text_ is unchanged.
            if (!(spec_w >= kSmallestFactor)) return 0;
            // Left to right, as written: grouping the factors first changes the last digit.
            pair.quantity = pair.quantity * factor * (toVolume ? 1000.0 / spec_w : spec_w / 1000.0);
        }
    }
    return WriteFormulaPairs(pairs, decimals, exponentForm, &text_) ? 1 : 0;
}

const char* yformula::get_spec_weights(uint32_t dataId) {
    // The earlier string is destroyed first, so a pointer from a previous call no longer refers to
    // it, and any failure returns null.
    spec_weights_.reset();
    std::vector<FormulaPair> pairs;
    // An empty or malformed formula gives null.
    if (ReadFormulaPairs(text_, &pairs) <= 0) return nullptr;

    // A table set of its own, bound to dataId, rather than one given by the caller.
    CZotable tables;
    tables.SetDataId(dataId);
    BorrowedTable colorants(tables, tables.Handle(Y_CNTS));
    if (!colorants) return nullptr;
    // Allows 20 characters per colorant; the +1 below keeps room for a terminator.
    const size_t room = 20 * pairs.size();
    std::string weights;
    size_t written = 0;
    for (const FormulaPair& pair : pairs) {
        if (!tables.Select(colorants.get(), pair.id)) break;
        const double spec_w = colorants->ReadDouble("SPEC_W");
        if (!(spec_w >= kSmallestFactor)) break;
        // The weight is SPEC_W in thousandths with three decimals: 1200 gives "(CODE:1.200)".
        const std::string piece =
            FormatC("(%s:%.3lf)", ReadTrimmed(colorants.get(), "CODE", 23).c_str(), spec_w / 1000.0);
        if (weights.size() + piece.size() + 1 >= room) break;
        weights += piece;
        ++written;
    }
    // Any early break leaves written short of the pair count, so the result is null.
    if (written != pairs.size()) return nullptr;
    spec_weights_ = std::move(weights);
    return spec_weights_->c_str();
}
