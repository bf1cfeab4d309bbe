// The colorant formula of a job turned into colorant codes for a dispenser record: compact,
// "(id,code,quantity)" per colorant, or as elements with the lot of the colorant last poured
// into the dispenser's tank.
#include <string>

#include "job/job_side_records.h"
#include "output/formula_colorants.h"
#include "output/lookup_tables.h"
#include "output/record_lines.h"
#include "output/zo_formula.h"
#include "registry/lot_refilling_db.h"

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
