#include "sample/sample_formulas.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>

namespace sample {
namespace {

// SplitMix64: a small generator whose output depends only on its state, on every platform.
uint64_t Mix(uint64_t x) {
    x += 0x9E3779B97F4A7C15ull;
    x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ull;
    x = (x ^ (x >> 27)) * 0x94D049BB133111EBull;
    return x ^ (x >> 31);
}

class Random {
  public:
    Random(uint64_t seed, int index) : state_(Mix(seed) ^ Mix(static_cast<uint64_t>(index) + 1)) {}
    double Uniform() {  // [0, 1)
        state_ = Mix(state_);
        return static_cast<double>(state_ >> 11) / 9007199254740992.0;
    }

  private:
    uint64_t state_;
};

double Round(double value, int decimals) {
    double scale = std::pow(10.0, decimals);
    return std::floor(value * scale + 0.5) / scale;
}

// Which of blue, green, red a band belongs to.
int Channel(int band) { return band < 5 ? 2 : band < 10 ? 1 : 0; }

}  // namespace

std::string QuantityText(double quantity) {
    char buf[64];
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, Round(quantity, 3), std::chars_format::fixed, 3);
    std::string text = ec == std::errc() ? std::string(buf, end) : "0";
    if (text.find('.') != std::string::npos) {
        text.erase(text.find_last_not_of('0') + 1);
        if (text.back() == '.') text.pop_back();
    }
    return text;
}

FormulaGenerator::FormulaGenerator(FormulaPlan plan) : plan_(std::move(plan)) {}

const SampleColorant* FormulaGenerator::Find(const std::string& code) const {
    for (const SampleColorant& c : plan_.colorants) {
        if (c.code == code) return &c;
    }
    return nullptr;
}

SampleFormula FormulaGenerator::Make(int index) const {
    SampleFormula f;
    if (!usable()) return f;
    const int family_count = static_cast<int>(plan_.families.size());
    const ColourFamily& family = plan_.families[index % family_count];
    const int shade = index / family_count;
    Random random(plan_.seed, index);

    f.id = index + 1;
    char key[64];
    std::string card = family.card.substr(0, 3);
    std::transform(card.begin(), card.end(), card.begin(), [](unsigned char c) { return std::toupper(c); });
    std::snprintf(key, sizeof key, "%s-%04d", card.c_str(), index + 1);
    f.key1 = key;
    std::snprintf(key, sizeof key, "%s %d", family.name.c_str(), shade + 1);
    f.key2 = key;
    f.key3 = family.card;

    // Depth 0 (a pale tint) .. 1 (a full shade) picks the base: the deeper, the less white.
    const double depth = std::min(0.999, 0.15 * (shade % 7) + 0.1 * random.Uniform());
    f.base_id = plan_.bases[static_cast<size_t>(depth * static_cast<double>(plan_.bases.size()))];
    f.can_id = plan_.can_id;

    const double white = 92.0 - 40.0 * depth;
    for (double& r : f.reflectance) r = white;
    for (size_t k = 0; k < family.codes.size(); ++k) {
        const SampleColorant* c = Find(family.codes[k]);
        if (c == nullptr) continue;
        // ml of colorant per litre of paint, less for each weaker component.
        double ml = (2.0 + 60.0 * depth) * (0.6 + 0.8 * random.Uniform()) / static_cast<double>(k + 1);
        double quantity = plan_.weight_mode ? ml * c->spec_w / 1000.0 : ml;
        if (!f.formula.empty()) f.formula += ',';
        f.formula += std::to_string(c->id) + "," + QuantityText(quantity);
        for (int band = 0; band < kReflectanceBands; ++band) {
            double absorbs = 1.0 - c->rgb[Channel(band)];
            f.reflectance[band] *= std::exp(-absorbs * ml / 25.0);
        }
    }
    double sums[3] = {};
    for (int band = 0; band < kReflectanceBands; ++band) {
        f.reflectance[band] = Round(std::clamp(f.reflectance[band], 0.5, 99.0), 2);
        sums[Channel(band)] += f.reflectance[band];
    }
    const double red = sums[0] / 6, green = sums[1] / 5, blue = sums[2] / 5;
    f.xyz02[0] = Round(0.45 * red + 0.35 * green + 0.15 * blue, 2);
    f.xyz02[1] = Round(0.21 * red + 0.72 * green + 0.07 * blue, 2);
    f.xyz02[2] = Round(0.02 * red + 0.12 * green + 0.95 * blue, 2);
    for (int i = 0; i < 3; ++i) f.xyz10[i] = Round(f.xyz02[i] * (i == 2 ? 1.02 : 0.99), 2);
    return f;
}

}  // namespace sample
