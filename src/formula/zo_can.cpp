#include "formula/zo_can.h"

#include "formula/c_format.h"
#include "formula/record_dump.h"
#include "formula/record_fields.h"
#include "store/wdbase.h"
#include "tables/table_set.h"

namespace {

constexpr int kMaxCanText = 63;

}  // namespace

int Zo_Can::Set(int32_t id, CZotable& tables) {
    Wdbase* cans = tables.Handle(Y_CANS);
    uint32_t state = 0;
    if (!tables.TmpOpen(cans, state)) return 0;
    const bool found = tables.Select(cans, id) != 0;
    if (found) {
        Clear();
        CanId = id;
        CanDescr = ReadTrimmed(cans, "DESCR", kMaxCanText);
        Nom_Q = cans->ReadDouble("NOM_Q");
        CanWeight = ReadFlag(cans, "CAN_WEIGHT");
        H_min = cans->ReadInt("H_MIN");
        H_max = cans->ReadInt("H_MAX");
    }
    tables.TmpClose(cans, state);
    return found ? 1 : 0;
}

void Zo_Can::Clear() { *this = Zo_Can(); }

std::string Zo_Can::DumpText(bool forCanvas) const {
    std::string text =
        forCanvas ? FormatC("\nCanid %d, CanDescr %s", static_cast<int>(CanId), CanDescr.c_str())
                  : FormatC("\nCanid: %ld, CanDescr: %s", static_cast<long>(CanId), CanDescr.c_str());
    text += FormatC("\nNom_q: %f, CanWeight: %d; - H_min/max:  %d %d\n", Nom_Q, CanWeight, H_min, H_max);
    return text;
}

void Zo_Can::CDump() const { PrintDump(DumpText(false)); }

void Zo_Can::Dump(platform::Canvas* canvas, const platform::Font* font) const {
    DrawDump(canvas, font, DumpText(true));
}
