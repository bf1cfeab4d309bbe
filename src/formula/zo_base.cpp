#include "formula/zo_base.h"

#include "formula/c_format.h"
#include "formula/record_dump.h"
#include "formula/record_fields.h"
#include "store/wdbase.h"
#include "tables/table_set.h"

namespace {

constexpr int kMaxBaseText = 63;
constexpr int kMaxBaseFormula = 255;

}  // namespace

int Zo_Base::Set(int32_t id, CZotable& tables) {
    Wdbase* bases = tables.Handle(Y_BASES);
    uint32_t state = 0;
    if (!tables.TmpOpen(bases, state)) return 0;
    const bool found = tables.Select(bases, id) != 0;
    if (found) {
        Clear();
        BasId = id;
        Spec_W = bases->ReadDouble("SPEC_W");
        Fill_Q = bases->ReadDouble("FILL_Q");
        Fill_W = bases->ReadDouble("FILL_W");
        BaseDescr = ReadTrimmed(bases, "DESCR", kMaxBaseText);
        BaseCode = ReadTrimmed(bases, "CODE", kMaxBaseText);
    }
    tables.TmpClose(bases, state);
    if (!found) return 0;

    Wdbase* formulas = tables.Handle(Y_BASESFRM);
    if (tables.TmpOpen(formulas, state)) {
        if (tables.Select(formulas, id)) {
            BaseFrm = ReadTrimmed(formulas, "FORMULA", kMaxBaseFormula);
            BaseWeightMode = ReadFlag(formulas, "WEIGHTMODE");
            BaseFrmId = id;
            BaseIsDispensable = 1;
        }
        tables.TmpClose(formulas, state);
    }
    return 1;
}

void Zo_Base::SetAsManualBase(const char* formula, const int* weightMode) {
    BasId = 0;
    BaseCode.clear();
    BaseDescr.clear();
    if (formula != nullptr) BaseFrm = formula;
    if (weightMode != nullptr) BaseWeightMode = *weightMode;
}

void Zo_Base::Clear() { *this = Zo_Base(); }

std::string Zo_Base::DumpText(bool forCanvas) const {
    std::string text = forCanvas ? FormatC("\nBase id %d, BaseDescr %s , BaseCode %s",
                                           static_cast<int>(BasId), BaseDescr.c_str(), BaseCode.c_str())
                                 : FormatC("\nBase id %ld, BaseDescr %s , BaseCode %s ",
                                           static_cast<long>(BasId), BaseDescr.c_str(), BaseCode.c_str());
    text += FormatC("\nSpec_w %f,Fill_q %f, Fill_w %f", Spec_W, Fill_Q, Fill_W);
    text += FormatC("\nFill_qc %f, Fill_wc %f ", Fill_QC, Fill_WC);
    text += FormatC("\nFrm id %ld \"%s\", %s (%ld)\n", static_cast<long>(BaseFrmId), BaseFrm.c_str(),
                    BaseWeightMode != 0 ? "W" : "V", static_cast<long>(BaseFrmId));
    return text;
}

void Zo_Base::CDump() const { PrintDump(DumpText(false)); }

void Zo_Base::Dump(platform::Canvas* canvas, const platform::Font* font) const {
    DrawDump(canvas, font, DumpText(true));
}
