#pragma once
// The measuring units of a product's formulas: the unit and the fractions that turn stored
// quantities into the quantities shown, and whether those quantities are weights.
#include <string>

struct Zo_Units {
    std::string m_sName;
    double m_dUnit = 1.0;
    double m_dFraction = 1.0;
    double m_dFraction2 = 1.0;
    int m_bWeightMode = 0;

    // Back to 1.0 / 1.0 / 1.0 in volume mode; the name is kept.
    void Clear();
};
