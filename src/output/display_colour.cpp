#include "output/display_colour.h"

#include <algorithm>
#include <cmath>

namespace {

// CIE 1931 colour-matching functions (x, y, z) times the D65 daylight spectrum, at the 16
// bands of a reflectance curve. The bands cut off the spectrum's far ends, so the sums are
// scaled below to make a perfect white land on the D65 white point.
struct BandWeight {
    double x, y, z;
};
constexpr double kD65[HFormula::kReflectancePoints] = {82.75,  93.43,  104.86, 117.81, 115.92, 109.35,
                                                       104.79, 104.41, 100.00, 95.79,  90.01,  87.70,
                                                       83.70,  80.21,  78.28,  71.61};
constexpr BandWeight kObserver[HFormula::kReflectancePoints] = {
    {0.01431, 0.000396, 0.06785}, {0.13438, 0.004000, 0.64560}, {0.34828, 0.023000, 1.74706},
    {0.29080, 0.060000, 1.66920}, {0.09564, 0.139020, 0.81295}, {0.00490, 0.323000, 0.27200},
    {0.06327, 0.710000, 0.07825}, {0.29040, 0.954000, 0.02030}, {0.59450, 0.995000, 0.00390},
    {0.91630, 0.870000, 0.00165}, {1.06220, 0.631000, 0.00080}, {0.85445, 0.381000, 0.00019},
    {0.44790, 0.175000, 0.00002}, {0.16490, 0.061000, 0.00000}, {0.04677, 0.017000, 0.00000},
    {0.01136, 0.004102, 0.00000}};
constexpr double kWhiteX = 0.95047, kWhiteZ = 1.08883;  // D65, Y = 1

// Below this a curve holds no measurement: a real surface reflects at least a little.
constexpr double kNoReflectance = 1e-5;

uint32_t Byte(double linear) {
    const double c = std::clamp(linear, 0.0, 1.0);
    const double encoded = c <= 0.0031308 ? 12.92 * c : 1.055 * std::pow(c, 1.0 / 2.4) - 0.055;
    return static_cast<uint32_t>(std::lround(encoded * 255.0));
}

}  // namespace

std::optional<uint32_t> ReflectanceDisplayColour(const double reflectance[HFormula::kReflectancePoints]) {
    double x = 0, y = 0, z = 0, white_x = 0, white_y = 0, white_z = 0;
    bool measured = false;
    for (int band = 0; band < HFormula::kReflectancePoints; ++band) {
        const BandWeight w = kObserver[band];
        const double r = reflectance[band];
        measured = measured || r > kNoReflectance;
        x += kD65[band] * w.x * r;
        y += kD65[band] * w.y * r;
        z += kD65[band] * w.z * r;
        white_x += kD65[band] * w.x;
        white_y += kD65[band] * w.y;
        white_z += kD65[band] * w.z;
    }
    if (!measured) return std::nullopt;
    x *= kWhiteX / white_x;
    y /= white_y;
    z *= kWhiteZ / white_z;
    const uint32_t red = Byte(3.2406 * x - 1.5372 * y - 0.4986 * z);
    const uint32_t green = Byte(-0.9689 * x + 1.8758 * y + 0.0415 * z);
    const uint32_t blue = Byte(0.0557 * x - 0.2040 * y + 1.0570 * z);
    return red | (green << 8) | (blue << 16);
}

std::optional<uint32_t> JobDisplayColour(const HFormula& job) {
    if (job.GetDisplayColour() != 0) return job.GetDisplayColour();
    double reflectance[HFormula::kReflectancePoints];
    job.GetX02(nullptr, reflectance);
    return ReflectanceDisplayColour(reflectance);
}
