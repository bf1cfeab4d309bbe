#pragma once
// Colour formulas for the sample data set, generated from colour families: formula i of a
// sub-product is shade i / F of family i % F (F families), tinted with the family's colorants
// into a base chosen by the shade's depth. Everything follows from the seed and the index, so a
// data set is the same on every run and formula i can be made without making the others.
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
};

struct ColourFamily {
    std::string name;                // "Terracotta"
    std::string card;                // "Heritage"
    std::vector<std::string> codes;  // colorant codes, strongest first
};

struct FormulaPlan {
    std::vector<ColourFamily> families;  // only families whose colorants are all allowed
    std::vector<SampleColorant> colorants;
    std::vector<int32_t> bases;  // allowed bases, lightest first
    int32_t can_id = 0;          // the can the quantities are given for
    bool weight_mode = false;    // quantities in g rather than ml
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
    FormulaPlan plan_;
};

// "12.5" for 12.5, "3" for 3.000: a quantity with at most three decimals.
std::string QuantityText(double quantity);

}  // namespace sample
