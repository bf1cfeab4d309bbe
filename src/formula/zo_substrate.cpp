/*
 * Implements the substrate's id and custom background colour. A colour can be set only once the
 * substrate has an id of 1 or more, and only when every reflectance value is finite and
 * non-negative. Because of that check, an accepted curve can never hold the -1.0 fill that
 * ResetCustomBackColor writes. The constructor and Clear both end in ResetCustomBackColor, and one
 * dump text serves both the console dump and the canvas dump.
 */
#include "formula/zo_substrate.h"

#include <algorithm>
#include <cmath>

#include "formula/c_format.h"
#include "formula/record_dump.h"

namespace {

// Fill value for a curve with no custom colour; SetCustomBackColor rejects negative values, so no
// stored curve can contain it.
constexpr double kUnsetReflectance = -1.0;

}  // namespace

bool Zo_Substrate::SetID(int32_t id) {
    if (id < 1) return false;
    m_Id = id;
    return true;
}

bool Zo_Substrate::SetCustomBackColor(const std::string& name, const double values[kReflectancePoints]) {
    // All checks run before anything is written, so any rejection leaves the previous name, curve
    // and flag as they were.
    if (m_Id < 1 || values == nullptr) return false;
    // A single bad value, such as -0.5, NaN or an infinity, rejects the whole curve.
    const bool all_valid = std::all_of(values, values + kReflectancePoints,
                                       [](double v) { return std::isfinite(v) && v >= 0.0; });
    if (!all_valid) return false;
    m_sCustomColorName = name;
    std::copy(values, values + kReflectancePoints, m_dCustomColorReflect);
    m_bCustomColor = true;
    return true;
}

// With the flag false the name is empty and the values are the -1.0 fill, since only
// ResetCustomBackColor clears the flag.
bool Zo_Substrate::GetCustomBackColor(std::string* name, double values[kReflectancePoints]) const {
    if (name != nullptr) *name = m_sCustomColorName;
    if (values != nullptr)
        std::copy(m_dCustomColorReflect, m_dCustomColorReflect + kReflectancePoints, values);
    return m_bCustomColor;
}

void Zo_Substrate::ResetCustomBackColor() {
    m_sCustomColorName.clear();
    std::fill(m_dCustomColorReflect, m_dCustomColorReflect + kReflectancePoints, kUnsetReflectance);
    m_bCustomColor = false;
}

// With the id back at 0, SetCustomBackColor fails until SetID is given an id of 1 or more.
void Zo_Substrate::Clear() {
    m_Id = 0;
    ResetCustomBackColor();
}

std::string Zo_Substrate::DumpText() const {
    std::string text = FormatC("\nSubstrateID: %ld", static_cast<long>(m_Id));
    text += FormatC("\nHas Custom Color: %d", m_bCustomColor ? 1 : 0);
    text += FormatC("\n\tCustom Color Name: %s\n\t", m_sCustomColorName.c_str());
    text += "\n\tCustom Color Reflect: ";
    // Prints all 16 values, the -1.0 fill included, each followed by ", ".
    for (const double value : m_dCustomColorReflect) text += FormatC("%f, ", value);
    text += "\n";
    return text;
}

void Zo_Substrate::CDump() const { PrintDump(DumpText()); }

void Zo_Substrate::Dump(platform::Canvas* canvas, const platform::Font* font) const {
    DrawDump(canvas, font, DumpText());
}
