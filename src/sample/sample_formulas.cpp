#include "sample/sample_formulas.h"

#include <algorithm>
#include <charconv>
#include <cmath>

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

uint64_t TextHash(const std::string& text) {
    uint64_t hash = 0xCBF29CE484222325ull;
    for (unsigned char c : text) hash = (hash ^ c) * 0x100000001B3ull;
    return hash;
}

FormulaGenerator::FormulaGenerator(FormulaPlan plan) : plan_(std::move(plan)) {}

const SampleColorant* FormulaGenerator::Find(const std::string& code) const {
    for (const SampleColorant& c : plan_.colorants) {
        if (c.code == code) return &c;
    }
    return nullptr;
}

// Up to 4% more or less of a colorant than another finish needs for the same colour.
double FormulaGenerator::FinishFactor(int32_t colorant_id) const {
    Random random(plan_.finish, colorant_id);
    return 0.96 + 0.08 * random.Uniform();
}

SampleFormula FormulaGenerator::Make(int index) const {
    SampleFormula f;
    if (!usable()) return f;
    const int family_count = static_cast<int>(plan_.families.size());
    const ColourFamily& family = plan_.families[index % family_count];
    const int shade = index / family_count;
    Random random(plan_.seed ^ TextHash(family.code), shade);

    f.id = index + 1;
    f.key1 = family.code + "-" + std::to_string(shade + 1);
    f.key2 = shade < static_cast<int>(family.shades.size()) ? family.shades[shade]
                                                            : family.name + " " + std::to_string(shade + 1);
    f.key3 = family.card;
    f.can_id = plan_.can_id;

    // A strip runs from a pale tint (depth near 0) to a full shade (near 1); strips beyond the
    // named shades start over, so larger generated sets keep the same mix of depths.
    constexpr int kStrip = 6;
    const double depth = (shade % kStrip + 0.15 + 0.7 * random.Uniform()) / kStrip;
    const SampleColorant* strongest = Find(family.codes.front());
    const double loading = strongest != nullptr && strongest->loading > 0 ? strongest->loading : 40;
    // ml of colorant per litre that the colour needs in a pastel base; weak organic colorants
    // need more of themselves for the same depth.
    const double need = (3.0 + 150.0 * depth * depth) * std::clamp(40.0 / loading, 0.8, 2.0);

    // The lightest base whose room holds the colorant: less white in the base, less colorant to
    // cover it. A fifth of the room stays free for the sub-product's ruler and finish.
    const SampleBase* base = nullptr;
    double load = 0;
    for (const SampleBase& b : plan_.bases) {
        base = &b;
        load = need * (0.35 + 0.65 * b.white);
        if (load <= 0.8 * b.room) break;
    }
    load = std::min(load, 0.8 * base->room);
    f.base_id = base->id;

    std::vector<double> shares;
    double share_sum = 0;
    for (size_t k = 0; k < family.codes.size(); ++k) {
        shares.push_back((0.6 + 0.8 * random.Uniform()) / static_cast<double>(k + 1));
        share_sum += shares.back();
    }
    const double white = 92.0 - 40.0 * depth;
    for (double& r : f.reflectance) r = white;
    for (size_t k = 0; k < family.codes.size(); ++k) {
        const SampleColorant* c = Find(family.codes[k]);
        if (c == nullptr) continue;
        const double share = shares[k] / share_sum;
        const double ml = load * share * FinishFactor(c->id) * plan_.can_size / 1000.0;
        const double quantity = plan_.weight_mode ? ml * c->spec_w / 1000.0 : ml;
        if (!f.formula.empty()) f.formula += ',';
        f.formula += std::to_string(c->id) + "," + QuantityText(quantity);
        // The colour is that of the card entry, whatever base it is made in.
        for (int band = 0; band < kReflectanceBands; ++band) {
            double absorbs = 1.0 - c->rgb[Channel(band)];
            f.reflectance[band] *= std::exp(-absorbs * need * share / 25.0);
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
