#pragma once
// Colour formulas for the sample data set, generated from the colour card: formula i of a
// sub-product is shade i / F of family i % F (F families), tinted with the family's colorants
// into the lightest base that holds the colorant its depth needs. A shade's colour follows from
// the seed, its family and its number only, so the same card entry is the same colour in every
// sub-product and base, and formula i can be made without making the others.
#include <cstdint>
#include <string>
#include <vector>

namespace sample {

inline constexpr int kReflectanceBands = 16;  // 400, 420, ... 700 nm

struct SampleColorant {
    int32_t id = 0;
    std::string code;
    double spec_w = 1000;       // g/l
    double rgb[3] = {1, 1, 1};  // 0..1, the colour of the colorant at full strength
    double loading = 40;        // pigment content in percent: weaker colorants need more volume
};

struct SampleBase {
    int32_t id = 0;
    double room = 50;  // ml left free for colorant per 1000 units of the formulas' can
    double white = 1;  // white pigment, relative to a pastel base
};

struct ColourFamily {
    std::string name;                 // "Denim"
    std::string code;                 // "ZT 240": the card code of the family's strip
    std::string card;                 // "Zotone Heritage"
    std::vector<std::string> codes;   // colorant codes, strongest first
    std::vector<std::string> shades;  // names of the strip's shades, palest first
};

struct FormulaPlan {
    std::vector<ColourFamily> families;  // only families whose colorants are all allowed
    std::vector<SampleColorant> colorants;
    std::vector<SampleBase> bases;  // allowed bases, lightest first
    int32_t can_id = 0;             // the can the quantities are given for
    double can_size = 1000;         // its nominal quantity
    bool weight_mode = false;       // quantities in g rather than ml
    uint64_t finish = 0;            // the sub-product: its binder takes each colorant a little differently
    uint64_t seed = 1;
};

struct SampleFormula {
    int32_t id = 0;
    std::string key1, key2, key3;
    int32_t base_id = 0;
    int32_t can_id = 0;
    std::string formula;  // "id,quantity,id,quantity..."
    double reflectance[kReflectanceBands] = {};
    double xyz02[3] = {}, xyz10[3] = {};
};

class FormulaGenerator {
  public:
    explicit FormulaGenerator(FormulaPlan plan);
    // False when the plan cannot make formulas (no family, base or known colorant).
    bool usable() const { return !plan_.families.empty() && !plan_.bases.empty(); }
    // Formula number `index` (0-based); its id is index + 1.
    SampleFormula Make(int index) const;

  private:
    const SampleColorant* Find(const std::string& code) const;
    double FinishFactor(int32_t colorant_id) const;
    FormulaPlan plan_;
};

// A stable number for a text (FNV-1a), the same on every platform.
uint64_t TextHash(const std::string& text);

// "12.5" for 12.5, "3" for 3.000: a quantity with at most three decimals.
std::string QuantityText(double quantity);

}  // namespace sample
