/*
 * Fills a Zo_Can from the can table and formats its dump text. A can that is not found leaves the
 * record as it was.
 */
#include "formula/zo_can.h"

#include "formula/c_format.h"
#include "formula/record_dump.h"
#include "formula/record_fields.h"
#include "store/wdbase.h"
#include "tables/borrowed_table.h"
#include "tables/table_set.h"

namespace {

constexpr int kMaxCanText = 63;

}  // namespace

int Zo_Can::Set(int32_t id, CZotable& tables) {
    BorrowedTable cans(tables, tables.Handle(Y_CANS));
    if (!cans || !tables.Select(cans.get(), id)) return 0;
    // Clearing only after the select succeeds keeps an unknown id from touching the record.
    Clear();
    CanId = id;
    CanDescr = ReadTrimmed(cans.get(), "DESCR", kMaxCanText);
    Nom_Q = cans->ReadDouble("NOM_Q");
    CanWeight = ReadFlag(cans.get(), "CAN_WEIGHT");
    H_min = cans->ReadInt("H_MIN");
    H_max = cans->ReadInt("H_MAX");
    return 1;
}

void Zo_Can::Clear() { *this = Zo_Can(); }

std::string Zo_Can::DumpText(bool forCanvas) const {
    std::string text =
        forCanvas ? FormatC("\nCanid %d, CanDescr %s", static_cast<int>(CanId), CanDescr.c_str())
                  : FormatC("\nCanid: %ld, CanDescr: %s", static_cast<long>(CanId), CanDescr.c_str());
    // The console and canvas forms share this second line and differ only in the first.
    text += FormatC("\nNom_q: %f, CanWeight: %d; - H_min/max:  %d %d\n", Nom_Q, CanWeight, H_min, H_max);
    return text;
}

void Zo_Can::CDump() const { PrintDump(DumpText(false)); }

void Zo_Can::Dump(platform::Canvas* canvas, const platform::Font* font) const {
    DrawDump(canvas, font, DumpText(true));
}
