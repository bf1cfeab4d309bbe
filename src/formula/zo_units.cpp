/*
 * Gives the units their neutral factors of 1.0 and switches them to volume mode.
 */
#include "formula/zo_units.h"

void Zo_Units::Clear() {
    m_dUnit = 1.0;
    m_dFraction = 1.0;
    m_dFraction2 = 1.0;
    m_bWeightMode = 0;
}
