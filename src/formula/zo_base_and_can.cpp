/*
 * Loads a base and a can together and works out the base quantity and weight that fill the can,
 * with fill values taken per 1000 units of can size. Clearing and dumping delegate to both parts
 * in order.
 */
#include "formula/zo_base_and_can.h"

#include "formula/record_dump.h"

// The can loads first and the base second, so the base's result replaces the can's: a found can
// with a missing base gives 0.
int Zo_BaseAndCan::Set(int32_t baseId, int32_t canId, CZotable& tables) {
    int result = 0;
    if (canId > 0) result = Zo_Can::Set(canId, tables);
    if (baseId >= 1) result = Zo_Base::Set(baseId, tables);
    return result;
}

int Zo_BaseAndCan::GetCurrentFillQuantity(double& quantity, double& weight) const {
    // A weight can uses the weight fill and a volume can uses the quantity fill, with the custom
    // value winning when above 0. For example, Nom_Q 2500 and Fill_Q 950 give 2375, and Spec_W
    // 1300 then gives a weight of 3087.5.
    const double fill =
        CanWeight != 0 ? (Fill_WC > 0.0 ? Fill_WC : Fill_W) : (Fill_QC > 0.0 ? Fill_QC : Fill_Q);
    quantity = Nom_Q / 1000.0 * fill;
    // A Spec_W that is not above 0 gives a weight of 0.
    weight = Spec_W > 0.0 ? Spec_W / 1000.0 * quantity : 0.0;
    return quantity > 0.0 ? 1 : 0;
}

int Zo_BaseAndCan::HasCustomQuantities() const { return Fill_QC > 0.0 || Fill_WC > 0.0 ? 1 : 0; }

void Zo_BaseAndCan::Clear() {
    Zo_Base::Clear();
    Zo_Can::Clear();
}

std::string Zo_BaseAndCan::DumpText(bool forCanvas) const {
    return Zo_Base::DumpText(forCanvas) + Zo_Can::DumpText(forCanvas);
}

void Zo_BaseAndCan::CDump() const { PrintDump(DumpText(false)); }

void Zo_BaseAndCan::Dump(platform::Canvas* canvas, const platform::Font* font) const {
    DrawDump(canvas, font, DumpText(true));
}
