#pragma once
// A colorant formula together with what its quantities mean: the product's units and the can
// size (volume or weight) they were written for.
#include <cstdint>
#include <vector>

#include "formula/formula_text.h"
#include "formula/yformula.h"
#include "formula/zo_units.h"
#include "tables/catalogue.h"

struct Zo_BaseAndCan;

class Zo_Frm : public yformula {
  public:
    int32_t m_SlaveId = 0;  // carried with the formula, not interpreted here
    Zo_Units m_Units;
    int m_CanWeight0 = 0;   // nonzero: m_Nom_Q0 is a weight and so are the quantities
    double m_Nom_Q0 = 0.0;  // the can size the quantities hold for; 0 = none

    // Empty text, no slave, units 1/1/1 in volume mode (the unit name stays), no can size.
    void Clear();
    int IsEmpty() const { return text_.empty() ? 1 : 0; }
    void SetUnits(const Zo_Units& units) { m_Units = units; }
    Zo_Units GetUnits() const { return m_Units; }

    // The formula, units and can size of the current record of Y_FRM or Y_ARCHIVE.
    int read(CZotable& tables, ZOSPEC spec);
    // Rescales the formula to the base and can: from weight to volume or back through the
    // base's fill values, corrected for a custom fill, then from m_Nom_Q0 to the can's size.
    // 1 when done; 0 leaves the frame exactly as it was.
    int resize(const Zo_BaseAndCan& baseAndCan);
    using yformula::resize;

    // Colorant by colorant sum and difference of two formulas written for the same can size
    // (m_CanWeight0 and m_Nom_Q0 equal); other frames leave this one unchanged. A sum into an
    // empty frame copies `other` whole; a difference keeps only amounts above 0.0001 and ignores
    // colorants this frame lacks.
    Zo_Frm& operator+=(const Zo_Frm& other);
    Zo_Frm& operator-=(const Zo_Frm& other);

  private:
    bool WrittenForSameCan(const Zo_Frm& other) const;
    // Rewrites the text from `pairs`, each amount with the decimals it needs; amounts not above
    // `floor` are left out. False, and the text untouched, when an amount cannot be written.
    bool RewriteMerged(const std::vector<FormulaPair>& pairs, double floor);
};
