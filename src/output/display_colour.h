#pragma once
// The colour a person sees for a job, to paint a swatch with: the display colour stored with the
// job, else the colour its reflectance curve has in daylight. Colours are 0x00BBGGRR values.
#include <cstdint>
#include <optional>

#include "job/hformula.h"

// The sRGB colour of a reflectance curve (16 bands, 400 to 700 nm, as fractions 0..1) under
// daylight (D65) for the 2 degree observer; nullopt for a curve that holds no measurement.
std::optional<uint32_t> ReflectanceDisplayColour(const double reflectance[HFormula::kReflectancePoints]);

// The job's stored display colour when it has one, else that of its reflectance curve.
std::optional<uint32_t> JobDisplayColour(const HFormula& job);
