#include "formula/zo_can.h"

#include "formula/c_format.h"
#include "formula/record_dump.h"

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
