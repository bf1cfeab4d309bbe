// The colorant formula of a job turned into colorant codes for a dispenser record: compact,
// "(id,code,quantity)" per colorant, or as elements with the lot of the colorant last poured
// into the dispenser's tank.
#include <charconv>
#include <functional>
#include <string>
#include <vector>

#include "common/zo_text.h"
#include "formula/record_fields.h"
#include "job/job_side_records.h"
#include "output/lookup_tables.h"
#include "output/record_lines.h"
#include "output/zo_formula.h"
#include "registry/lot_refilling_db.h"
#include "store/wdbase.h"

namespace {

constexpr int kMaxCode = 32;

// One colorant of the formula: id and quantity as the formula writes them, and the code.
struct CodedColorant {
    int32_t id = 0;
    std::string idText;
    std::string quantityText;
    std::string code;
};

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
    if (items.size() > 1 && items.back().empty()) items.pop_back();
    return items;
}

// A colorant id: the whole item is a number above 0.
bool ReadColorantId(const std::string& item, int32_t& id) {
    const char* end = item.data() + item.size();
    const auto [stop, error] = std::from_chars(item.data(), end, id);
    return error == std::errc() && stop == end && id > 0;
}

// Hands each colorant of `frm`, with its code from the colorant table of `tables`, to `take`.
// 1 when every colorant was found; 0 for an empty formula, or when a colorant is missing from
// the table or has no quantity: the walk stops there, so what was taken is the formula up to it.
int WalkColorants(const std::string& frm, CZotable& tables,
                  const std::function<void(const CodedColorant&)>& take) {
    if (frm.empty()) return 0;
    Wdbase* colorants = tables.Handle(Y_CNTS);
    if (!colorants->IsOpen() && !tables.Open(colorants)) return 0;
    const std::vector<std::string> items = FormulaItems(frm);
    for (size_t i = 0; i < items.size(); i += 2) {
        CodedColorant colorant;
        colorant.idText = items[i];
        if (i + 1 >= items.size() || !ReadColorantId(colorant.idText, colorant.id) ||
            !tables.Select(colorants, colorant.id)) {
            return 0;
        }
        colorant.quantityText = items[i + 1];
        colorant.code = ReadTrimmed(colorants, "CODE", kMaxCode);
        take(colorant);
    }
    return 1;
}

}  // namespace

int Zo_Formula::GetXMLDecodedFrm(const std::string& frm, std::string& out, CZotableEx* tables) const {
    out.clear();
    CZotableEx lookup;
    OpenLookupTables(*this, tables, lookup);
    // Raw text: the compact record escapes it whole where it writes it.
    return WalkColorants(frm, lookup, [&out](const CodedColorant& c) {
        out += "(" + c.idText + "," + c.code + "," + c.quantityText + ")";
    });
}

int Zo_Formula::GetXMLDecodedFrmEx(const std::string& frm, std::string& out, CZotableEx* tables,
                                   Zo_DispenserData* dispenser) const {
    using record_lines::Escaped;
    out.clear();
    CZotableEx lookup;
    OpenLookupTables(*this, tables, lookup);
    Zo_LotRefillingDb lots;
    // Markup: every text in it that is not a checked id is escaped here, since the records
    // write it as it stands.
    return WalkColorants(frm, lookup, [&](const CodedColorant& c) {
        const std::string lot =
            dispenser ? lots.GetLastRefillingCode(lookup.GetDataId(), c.id, dispenser->m_Id) : "";
        out += "<CMP><ID>" + c.idText + "</ID><CODE>" + Escaped(c.code) + "</CODE><QTY>" +
               Escaped(c.quantityText) + "</QTY><REF_LOT>" + Escaped(lot) + "</REF_LOT></CMP>";
    });
}
