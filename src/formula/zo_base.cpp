/*
 * Fills a Zo_Base from the base table and, when the base has one, its formula from the
 * base-formula table. It also turns a record into a manual base, resets it and builds the dump
 * text for console and canvas output. Set changes the record only once the base is found; a
 * missing formula record still counts as success.
 */
#include "formula/zo_base.h"

#include "formula/c_format.h"
#include "formula/record_dump.h"
#include "formula/record_fields.h"
#include "store/wdbase.h"
#include "tables/borrowed_table.h"
#include "tables/table_set.h"

namespace {

constexpr int kMaxBaseText = 63;
constexpr int kMaxBaseFormula = 255;

}  // namespace

int Zo_Base::Set(int32_t id, CZotable& tables) {
    {
        // The base table is borrowed only while the base fields are read; the formula table is
        // borrowed afterwards.
        BorrowedTable bases(tables, tables.Handle(Y_BASES));
        if (!bases || !tables.Select(bases.get(), id)) return 0;
        // Clearing only after the select succeeds keeps an unknown id from touching the record. It
        // also resets the custom fills and the formula fields.
        Clear();
        BasId = id;
        Spec_W = bases->ReadDouble("SPEC_W");
        Fill_Q = bases->ReadDouble("FILL_Q");
        Fill_W = bases->ReadDouble("FILL_W");
        BaseDescr = ReadTrimmed(bases.get(), "DESCR", kMaxBaseText);
        BaseCode = ReadTrimmed(bases.get(), "CODE", kMaxBaseText);
    }
    BorrowedTable formulas(tables, tables.Handle(Y_BASESFRM));
    // Without a formula record, BaseFrm stays empty and BaseFrmId stays 0 from Clear.
    if (formulas && tables.Select(formulas.get(), id)) {
        BaseFrm = ReadTrimmed(formulas.get(), "FORMULA", kMaxBaseFormula);
        BaseWeightMode = ReadFlag(formulas.get(), "WEIGHTMODE");
        BaseFrmId = id;
        BaseIsDispensable = 1;
    }
    return 1;
}

// Spec_W, the fill values and any argument that is not given keep their values.
void Zo_Base::SetAsManualBase(const char* formula, const int* weightMode) {
    BasId = 0;
    BaseCode.clear();
    BaseDescr.clear();
    if (formula != nullptr) BaseFrm = formula;
    if (weightMode != nullptr) BaseWeightMode = *weightMode;
}

// Assigning a default-constructed value resets every member to its initializer.
void Zo_Base::Clear() { *this = Zo_Base(); }

std::string Zo_Base::DumpText(bool forCanvas) const {
    // The two forms differ only in how the id is formatted and in a trailing space.
    std::string text = forCanvas ? FormatC("\nBase id %d, BaseDescr %s , BaseCode %s",
                                           static_cast<int>(BasId), BaseDescr.c_str(), BaseCode.c_str())
                                 : FormatC("\nBase id %ld, BaseDescr %s , BaseCode %s ",
                                           static_cast<long>(BasId), BaseDescr.c_str(), BaseCode.c_str());
    text += FormatC("\nSpec_w %f,Fill_q %f, Fill_w %f", Spec_W, Fill_Q, Fill_W);
    text += FormatC("\nFill_qc %f, Fill_wc %f ", Fill_QC, Fill_WC);
    // A nonzero weight mode prints "W", otherwise "V"; the formula id appears twice.
    text += FormatC("\nFrm id %ld \"%s\", %s (%ld)\n", static_cast<long>(BaseFrmId), BaseFrm.c_str(),
                    BaseWeightMode != 0 ? "W" : "V", static_cast<long>(BaseFrmId));
    return text;
}

void Zo_Base::CDump() const { PrintDump(DumpText(false)); }

void Zo_Base::Dump(platform::Canvas* canvas, const platform::Font* font) const {
    DrawDump(canvas, font, DumpText(true));
}
