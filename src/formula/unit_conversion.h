#pragma once
// Conversion of colorant (and base) quantities between pigment content, weight and volume, and
// between proportions and absolute amounts. The specific weights and loadings are read once
// from a table set; the conversions then work on plain arrays.
//
// A specific weight or loading of 0 (the tables may hold one) can never be divided by: a
// conversion that would need to, or whose quantities add up to nothing where they must be
// divided by their total, fails like one with an unknown id and leaves its outputs unchanged.
#include <cstdint>
#include <unordered_map>

class CZotable;

enum ZO_UnitType : int32_t {
    ZO_PIGMENT = 0,        // weight x loading
    ZO_WEIGHT_SHARES = 1,  // weight, as proportions
    ZO_VOLUME_SHARES = 2,  // volume, as proportions
    ZO_VOLUME = 3,         // volume, absolute, large unit
    ZO_VOLUME_SMALL = 4,   // volume, absolute, the unit 1000 times smaller
    ZO_WEIGHT = 5,         // weight, absolute, large unit
    ZO_WEIGHT_SMALL = 6,   // weight, absolute, the unit 1000 times smaller
};

class ZO_UnitConversion {
  public:
    ZO_UnitConversion() = default;
    virtual ~ZO_UnitConversion() = default;

    // Loads the specific weights of the bases and colorants valid for the current product and
    // sub-product, and the colorants' loadings. False (maps empty) when a table cannot be used.
    bool Initialize(CZotable* tables);

    // Specific weight (SPEC_W / 1000) of a base or colorant; 0.0 when the id is unknown.
    double GetPS(bool isBase, int32_t id) const;

    // Sum of the colorant quantities (times `factor`) converted between two absolute types;
    // 0.0 for proportion types, equal types or an unknown colorant.
    double SingleConvert(const int32_t* ids, const double* quantities, int count, double factor,
                         ZO_UnitType from, ZO_UnitType to) const;

    // Converts a base quantity and the colorant quantities together; with an absolute `to`
    // the base quantity becomes `target` and the colorants follow.
    bool Convert(int32_t baseId, double& baseQuantity, const int32_t* ids, double* quantities, int count,
                 ZO_UnitType from, ZO_UnitType to, double target) const;
    // Converts colorant quantities alone; `total` is the amount the proportions refer to.
    bool Convert(const int32_t* ids, double* quantities, int count, ZO_UnitType from, ZO_UnitType to,
                 double& total, double target) const;

  protected:
    // How the maps are filled: negative specific weights are kept as 0.
    void AddBase(int32_t id, double specificWeight);
    void AddColorant(int32_t id, double specificWeight, double loading);
    void ClearMaps();

  private:
    struct Factors {
        double specific_weight;
        double loading;
    };
    const Factors* Find(bool isBase, int32_t id) const;
    // One quantity from `fromKind` through volume to `toKind`; false when a factor needed as a
    // divisor is 0.
    static bool ConvertKind(double* quantity, const Factors& factors, int fromKind, int toKind);

    CZotable* tables_ = nullptr;
    std::unordered_map<int32_t, Factors> bases_;
    std::unordered_map<int32_t, Factors> colorants_;
};
