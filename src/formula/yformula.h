#pragma once
// A colorant formula as it travels everywhere in the system: a text of colorant ids and
// quantities ("12,0.5,7,1.25"). The class owns the text and does what works on it as a whole:
// building, parsing, scaling, applying a sub-product's ruler, converting weight and volume.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class CZotable;
class Wdbase;

class yformula {
  public:
    yformula() = default;
    virtual ~yformula() = default;
    yformula(const yformula&) = default;
    yformula& operator=(const yformula&) = default;

    // Replaces the text with `text` trimmed of blanks, newlines, carriage returns and tabs at
    // both ends; null empties the formula. Always 1.
    int set(const char* text);
    int set(std::string_view text);
    const char* get() const { return text_.c_str(); }

    // Number of pairs; 0 for an empty formula, -1 for a malformed text.
    int count() const;
    // Fills caller-sized arrays (count() entries) in text order; either may be null. Returns
    // the number of pairs written, -1 (nothing written) for a malformed text.
    int parse(int32_t* ids, double* quantities) const;
    int parse(std::vector<int32_t>* ids, std::vector<double>* quantities) const;

    // Appends a pair. The quantity text is taken as given; longer than 64 characters gives 0
    // and leaves the formula as it was.
    int add(int32_t id, std::string_view quantity);
    // Appends a pair with the quantity written by the quantity text rule; 0 for a quantity
    // that is not finite or whose text is too long.
    int add(int32_t id, double quantity, int decimals, bool exponentForm);

    // Multiplies every quantity by to / from, rewriting it with `decimals` decimals; pairs
    // whose quantity is no longer above 1e-16, and pairs with an id below 1, are dropped.
    // 0 and no change when either size is not above 0, or when the text is malformed or a
    // quantity cannot be written.
    int resize(double from, double to, int decimals, bool exponentForm);

    // The formula of the current record of `table` (field FORMULA, else FRM), with the
    // sub-product's ruler applied for formula tables when `ruler` is given and open.
    int read(Wdbase* table, Wdbase* ruler);
    // set(text), then every quantity multiplied (or, inverted, divided) by the ruler factors
    // of the base and of each colorant.
    int set_and_ruler(const char* text, int32_t baseId, Wdbase* ruler, bool invert);
    int set_and_ruler_ex(const char* text, int32_t baseId, Wdbase* ruler, bool invert, double scale);

    // Volume <-> weight through each colorant's SPEC_W: 1 when every colorant was converted,
    // 0 and no change otherwise.
    int to_volume(CZotable* tables, double factor, int decimals = 3, bool exponentForm = false);
    int to_weight(CZotable* tables, double factor, int decimals = 3, bool exponentForm = false);

    // "(CODE:weight)" for every colorant of data set `dataId`, or null when one is missing.
    const char* get_spec_weights(uint32_t dataId);

  protected:
    std::string text_;

  private:
    // Rewrites the set text with every quantity times `scale` and (when `ruler` is given) the
    // ruler factors, or divided by those factors when inverted.
    int ApplyRuler(int32_t baseId, Wdbase* ruler, bool invert, double scale);
    int ConvertSpecificWeight(CZotable* tables, double factor, int decimals, bool exponentForm,
                              bool toVolume);

    std::optional<std::string> spec_weights_;
};
