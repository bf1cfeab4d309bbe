/*
 * Converts colorant and base quantities between pigment, weight and volume units, using specific
 * weights and loadings that Initialize loads from the colorant and base tables into two maps.
 * ConvertKind changes kind through volume: weight is divided by the specific weight and pigment
 * also by the loading, then multiplied back for the target kind. SingleConvert sums the absolute
 * amounts of one job. The two Convert overloads normalise amounts, convert kinds, rescale, and
 * write results back only when every value came out finite.
 */
#include "formula/unit_conversion.h"

#include <cmath>
#include <vector>

#include "store/wdbase.h"
#include "tables/borrowed_table.h"
#include "tables/table_set.h"

namespace {

// The three kinds a type belongs to.
constexpr int kPigmentKind = 0;
constexpr int kWeightKind = 1;
constexpr int kVolumeKind = 2;

// These tests rely on the enum's order: every type from ZO_VOLUME up is an absolute amount, and
// those below it are proportions.
bool IsValidType(ZO_UnitType type) { return type >= ZO_PIGMENT && type <= ZO_WEIGHT_SMALL; }
bool IsAbsolute(ZO_UnitType type) { return type >= ZO_VOLUME; }
bool IsSmallUnit(ZO_UnitType type) { return type == ZO_VOLUME_SMALL || type == ZO_WEIGHT_SMALL; }

// Every unlisted value falls to the volume kind, so callers check IsValidType first.
int KindOf(ZO_UnitType type) {
    switch (type) {
        case ZO_PIGMENT:
            return kPigmentKind;
        case ZO_WEIGHT_SHARES:
        case ZO_WEIGHT:
        case ZO_WEIGHT_SMALL:
            return kWeightKind;
        default:
            return kVolumeKind;
    }
}

bool ArraysUsable(const int32_t* ids, const double* quantities, int count) {
    return count >= 0 && (count == 0 || (ids != nullptr && quantities != nullptr));
}

double Sum(const std::vector<double>& values) {
    double sum = 0.0;
    for (const double v : values) sum += v;
    return sum;
}

bool AllFinite(const std::vector<double>& values) {
    for (const double v : values) {
        if (!std::isfinite(v)) return false;
    }
    return true;
}

// Nine decimals are all a converted quantity keeps, whatever its size. A value whose scaled form
// overflows is a whole number long before that, so it has nothing to round.
double RoundTo9Decimals(double q) {
    constexpr double kScale = 1e9;
    // For example 2.0000000004 scales to about 2000000000.4, and adding 0.5 and flooring gives
    // 2000000000, so 2. Halves round upward, also for negatives.
    const double scaled = q * kScale;
    if (!std::isfinite(scaled)) return q;
    return std::floor(scaled + 0.5) / kScale;
}

}  // namespace

void ZO_UnitConversion::AddBase(int32_t id, double specificWeight) {
    // A missing or non-positive specific weight is stored as 0, which makes any conversion out of
    // weight or pigment fail; a base always has loading 1.
    bases_[id] = Factors{specificWeight > 0.0 ? specificWeight : 0.0, 1.0};
}

void ZO_UnitConversion::AddColorant(int32_t id, double specificWeight, double loading) {
    colorants_[id] = Factors{specificWeight > 0.0 ? specificWeight : 0.0, loading};
}

void ZO_UnitConversion::ClearMaps() {
    bases_.clear();
    colorants_.clear();
}

const ZO_UnitConversion::Factors* ZO_UnitConversion::Find(bool isBase, int32_t id) const {
    const auto& map = isBase ? bases_ : colorants_;
    const auto it = map.find(id);
    return it != map.end() ? &it->second : nullptr;
}

double ZO_UnitConversion::GetPS(bool isBase, int32_t id) const {
    const Factors* factors = Find(isBase, id);
    return factors != nullptr ? factors->specific_weight : 0.0;
}

// With specific weight 1.2 and loading 0.5, a pigment share of 0.6 becomes 0.6 / 0.5 / 1.2 = 1
// volume, then 1.2 weight. Only leaving pigment or weight checks for zero factors; converting into
// them with a zero factor just gives 0.
bool ZO_UnitConversion::ConvertKind(double* quantity, const Factors& factors, int fromKind, int toKind) {
    if (fromKind == toKind) return true;
    if (fromKind == kPigmentKind) {
        if (factors.loading == 0.0 || factors.specific_weight == 0.0) return false;
        *quantity = *quantity / factors.loading / factors.specific_weight;
    } else if (fromKind == kWeightKind) {
        if (factors.specific_weight == 0.0) return false;
        *quantity /= factors.specific_weight;
    }
    if (toKind == kPigmentKind) {
        *quantity = *quantity * factors.loading * factors.specific_weight;
    } else if (toKind == kWeightKind) {
        *quantity *= factors.specific_weight;
    }
    return true;
}

double ZO_UnitConversion::SingleConvert(const int32_t* ids, const double* quantities, int count,
                                        double factor, ZO_UnitType from, ZO_UnitType to) const {
    // Only conversions between two different absolute types are done here; a refused type, a
    // colorant missing from the map or a non-finite sum returns 0.
    if (!IsValidType(from) || !IsValidType(to) || !IsAbsolute(from) || !IsAbsolute(to) || from == to)
        return 0.0;
    if (!ArraysUsable(ids, quantities, count)) return 0.0;
    const bool same_kind = KindOf(from) == KindOf(to);
    double sum = 0.0;
    for (int i = 0; i < count; ++i) {
        const Factors* factors = Find(false, ids[i]);
        if (factors == nullptr) return 0.0;
        const double ps = factors->specific_weight;
        double v = quantities[i] * factor;
        if (same_kind) {
            // Only the size of the unit changes: no specific weight is involved.
            v = IsSmallUnit(to) ? v * 1000.0 : v / 1000.0;
        } else {
            if (KindOf(from) == kWeightKind && ps == 0.0) return 0.0;
            // With quantity 2, factor 1 and specific weight 1.2, ZO_VOLUME to ZO_WEIGHT_SMALL
            // gives 2 * 1.2 = 2.4, then 2400.
            switch (from) {
                case ZO_VOLUME:
                    v = v * ps;
                    break;
                case ZO_VOLUME_SMALL:
                    v = v / 1000.0 * ps;
                    break;
                case ZO_WEIGHT:
                    v = v / ps;
                    break;
                default:
                    v = v / 1000.0 / ps;
                    break;
            }
            if (IsSmallUnit(to)) v *= 1000.0;
        }
        sum += v;
    }
    return std::isfinite(sum) ? sum : 0.0;
}

bool ZO_UnitConversion::Convert(int32_t baseId, double& baseQuantity, const int32_t* ids, double* quantities,
                                int count, ZO_UnitType from, ZO_UnitType to, double target) const {
    if (!IsValidType(from) || !IsValidType(to) || !ArraysUsable(ids, quantities, count)) return false;
    if (from == to) return true;
    const Factors* base_factors = Find(true, baseId);
    if (base_factors == nullptr) return false;

    double base = baseQuantity;
    std::vector<double> q(quantities, quantities + count);
    double total = base + Sum(q);
    // Absolute amounts become shares of their total, so kinds are converted on proportions; for
    // proportion input, total stays the sum the shares had.
    if (IsAbsolute(from)) {
        if (total == 0.0) return false;
        base /= total;
        for (double& v : q) v /= total;
        total = 1.0;
    }

    const int from_kind = KindOf(from);
    const int to_kind = KindOf(to);
    if (!ConvertKind(&base, *base_factors, from_kind, to_kind)) return false;
    for (int i = 0; i < count; ++i) {
        const Factors* factors = Find(false, ids[i]);
        if (factors == nullptr || !ConvertKind(&q[i], *factors, from_kind, to_kind)) return false;
    }

    const double new_total = base + Sum(q);
    if (new_total == 0.0) return false;
    // Rescaling keeps the original total: a base of 60 and a colorant of 40 that convert to 30 and
    // 30 end as 50 and 50.
    base = total * base / new_total;
    for (double& v : q) v = total * v / new_total;
    // For an absolute result, target becomes the base amount, not the total, and the colorants
    // scale by the same ratio.
    if (IsAbsolute(to)) {
        if (base == 0.0) return false;
        const double scale = target / base;
        for (double& v : q) v *= scale;
        base = target;
    }

    if (!std::isfinite(base) || !AllFinite(q)) return false;
    baseQuantity = base;
    std::copy(q.begin(), q.end(), quantities);
    return true;
}

bool ZO_UnitConversion::Convert(const int32_t* ids, double* quantities, int count, ZO_UnitType from,
                                ZO_UnitType to, double& total, double target) const {
    if (!IsValidType(from) || !IsValidType(to) || !ArraysUsable(ids, quantities, count)) return false;
    if (from == to) return true;
    // A target counts only when absolute amounts become proportions.
    const bool target_given = IsAbsolute(from) && !IsAbsolute(to) && target > 0.0;
    // Without quantities (a job of base alone) there is nothing to divide; amounts made into
    // proportions still refer to what they add up to, none (or the target).
    if (count == 0) {
        if (IsAbsolute(from) && !IsAbsolute(to)) total = target_given ? target : 0.0;
        return true;
    }

    std::vector<double> a(quantities, quantities + count);  // proportions, rescaled at will
    std::vector<double> b = a;                              // absolute amounts
    const double sum = Sum(a);
    // k is what the converted values will sum to before any scaling: the input sum for
    // proportions, 1 for absolute amounts, or sum / target with a target. Amounts 2 and 3 with
    // target 10 give proportions summing to 0.5.
    double k = target_given ? sum / target : sum;
    if (IsAbsolute(from)) {
        if (sum == 0.0) return false;
        for (double& v : a) v /= sum;
        if (!target_given) k = 1.0;
    }

    const int from_kind = KindOf(from);
    const int to_kind = KindOf(to);
    for (int i = 0; i < count; ++i) {
        const Factors* factors = Find(false, ids[i]);
        if (factors == nullptr || !ConvertKind(&a[i], *factors, from_kind, to_kind) ||
            !ConvertKind(&b[i], *factors, from_kind, to_kind)) {
            return false;
        }
    }

    const double sum_a = Sum(a);
    if (sum_a == 0.0) return false;
    std::vector<double> out(count);
    for (int i = 0; i < count; ++i) out[i] = a[i] * k / sum_a;
    double new_total = total;
    // From amounts to proportions, total receives the target or the amounts' total in the new
    // kind; into amounts, the values scale by the converted amounts' total or by the caller's
    // total.
    if (IsAbsolute(from) && !IsAbsolute(to)) {
        new_total = target_given ? target : Sum(b);
    } else if (IsAbsolute(to)) {
        const double scale = IsAbsolute(from) ? Sum(b) : total;
        for (double& v : out) v *= scale;
    }
    for (double& v : out) v = RoundTo9Decimals(v);

    // Every earlier false return comes before any write, so quantities and total stay unchanged
    // whenever this returns false.
    if (!std::isfinite(new_total) || !AllFinite(out)) return false;
    std::copy(out.begin(), out.end(), quantities);
    total = new_total;
    return true;
}

// Rebinds to tables and empties both maps even when tables is null. Table values are divided by
// 1000 for specific weight and by 100 for loading before they are stored.
bool ZO_UnitConversion::Initialize(CZotable* tables) {
    tables_ = tables;
    ClearMaps();
    if (tables == nullptr) return false;
    BorrowedTable colorants(*tables, tables->Handle(Y_CNTS));
    {
        // The bases' borrow ends with this block, before the colorants are read; the colorants'
        // borrow lasts until the function returns.
        BorrowedTable bases(*tables, tables->Handle(Y_BASES));
        if (!bases || !colorants) return false;
        // First/Next visit only the records valid for the current product and sub-product.
        for (int ok = tables->First(bases.get()); ok; ok = tables->Next(bases.get())) {
            AddBase(bases->ReadLong("ID"), bases->ReadDouble("SPEC_W") / 1000.0);
        }
    }
    for (int ok = tables->First(colorants.get()); ok; ok = tables->Next(colorants.get())) {
        AddColorant(colorants->ReadLong("ID"), colorants->ReadDouble("SPEC_W") / 1000.0,
                    colorants->ReadDouble("LOADING") / 100.0);
    }
    return true;
}
