/*
 * A formula frame: the formula text plus the can size and weight mode it was written for, and its
 * unit settings. read fills all three from the formula or archive record, the products record and
 * the can table. resize rescales the frame to a base in a can and records the new can. The += and
 * -= operators merge only frames written for the same can. Every rescaling writes seven decimals
 * without exponent form.
 */
#include "formula/zo_frm.h"

#include <algorithm>
#include <limits>
#include <utility>

#include "formula/quantity_text.h"
#include "formula/record_fields.h"
#include "formula/zo_base_and_can.h"
#include "store/wdbase.h"
#include "tables/borrowed_table.h"
#include "tables/table_set.h"

namespace {

// Every rescaling of a frame writes its quantities this way.
constexpr int kResizeDecimals = 7;
constexpr bool kResizeExponentForm = false;
constexpr int kMaxUnitName = 62;

// A custom value above 0 replaces the standard one.
double CustomOr(double custom, double standard) { return custom > 0.0 ? custom : standard; }

}  // namespace

void Zo_Frm::Clear() {
    set(nullptr);
    m_SlaveId = 0;
    m_Units.Clear();
    m_CanWeight0 = 0;
    m_Nom_Q0 = 0.0;
}

int Zo_Frm::resize(const Zo_BaseAndCan& bc) {
    // A can without a size needs no rescaling and counts as success.
    if (bc.Nom_Q <= 0.0) return 1;
    const bool weight_frame = m_CanWeight0 != 0;
    const bool weight_can = bc.CanWeight != 0;
    // Switching between weight and volume needs both standard fill values; without them the frame
    // stays unchanged.
    if (weight_frame != weight_can && !(bc.Fill_Q > 0.0 && bc.Fill_W > 0.0)) return 0;

    // The steps run on a copy: a frame whose last step fails (no can size of its own) must not
    // come back half converted, in the can's weight mode but for its old size.
    Zo_Frm resized(*this);
    // For a volume frame in a weight can, quantities are multiplied by fill weight over fill
    // quantity: Fill_Q 900 and Fill_W 1170 give a factor of 1.3.
    if (!weight_frame && weight_can) {
        resized.resize(bc.Fill_Q, CustomOr(bc.Fill_WC, bc.Fill_W), kResizeDecimals, kResizeExponentForm);
        resized.m_CanWeight0 = 1;
    } else if (weight_frame && !weight_can) {
        resized.resize(CustomOr(bc.Fill_WC, bc.Fill_W), CustomOr(bc.Fill_QC, bc.Fill_Q), kResizeDecimals,
                       kResizeExponentForm);
        resized.m_CanWeight0 = 0;
    }
    // With a can record, a custom fill is rescaled back to the standard fill: Fill_QC 1000 with
    // Fill_Q 900 multiplies by 0.9.
    if (bc.CanId != 0) {
        const double custom_fill = weight_can ? bc.Fill_WC : bc.Fill_QC;
        if (custom_fill > 0.0) {
            resized.resize(custom_fill, weight_can ? bc.Fill_W : bc.Fill_Q, kResizeDecimals,
                           kResizeExponentForm);
        }
    }
    // A frame with no recorded can size fails here, because resize rejects a from value of 0; for
    // example, 1000 to 2500 multiplies by 2.5.
    if (!resized.resize(m_Nom_Q0, bc.Nom_Q, kResizeDecimals, kResizeExponentForm)) return 0;
    resized.m_Nom_Q0 = bc.Nom_Q;
    *this = std::move(resized);
    return 1;
}

// The sizes are compared for exact equality.
bool Zo_Frm::WrittenForSameCan(const Zo_Frm& other) const {
    return m_CanWeight0 == other.m_CanWeight0 && m_Nom_Q0 == other.m_Nom_Q0;
}

// Quantities not above the floor are skipped. The text is replaced only when every kept pair could
// be added.
bool Zo_Frm::RewriteMerged(const std::vector<FormulaPair>& pairs, double floor) {
    yformula merged;
    for (const FormulaPair& pair : pairs) {
        if (!(pair.quantity > floor)) continue;
        if (!merged.add(pair.id, pair.quantity, DecimalsNeeded(pair.quantity), false)) return false;
    }
    text_ = merged.get();
    return true;
}

Zo_Frm& Zo_Frm::operator+=(const Zo_Frm& other) {
    // An empty this takes a full copy of other, including its can and units.
    if (other.IsEmpty()) return *this;
    if (IsEmpty()) return *this = other;
    // Frames written for different cans are left as they are, with no error.
    if (!WrittenForSameCan(other)) return *this;
    std::vector<FormulaPair> sum;
    std::vector<FormulaPair> added;
    // A text that cannot be read cannot be merged: the frame stays as it is.
    if (ReadFormulaPairs(text_, &sum) < 0 || ReadFormulaPairs(other.text_, &added) < 0) return *this;
    // Each added id goes to its first matching entry; new ids are appended in their order after
    // the existing ones.
    for (const FormulaPair& pair : added) {
        const auto same = std::find_if(sum.begin(), sum.end(),
                                       [&](const FormulaPair& entry) { return entry.id == pair.id; });
        if (same != sum.end()) {
            same->quantity += pair.quantity;
        } else {
            sum.push_back(pair);
        }
    }
    // An infinite negative floor keeps every pair, even those at zero or below.
    RewriteMerged(sum, -std::numeric_limits<double>::infinity());
    return *this;
}

Zo_Frm& Zo_Frm::operator-=(const Zo_Frm& other) {
    // What falls to a ten-thousandth or below is no longer dosable: the colorant goes.
    constexpr double kSmallestKept = 0.0001;
    if (other.IsEmpty() || IsEmpty() || !WrittenForSameCan(other)) return *this;
    std::vector<FormulaPair> rest;
    std::vector<FormulaPair> taken;
    if (ReadFormulaPairs(text_, &rest) < 0 || ReadFormulaPairs(other.text_, &taken) < 0) return *this;
    for (const FormulaPair& pair : taken) {
        for (FormulaPair& entry : rest) {
            // Ids found only in other are ignored, so no negative entries appear.
            if (entry.id == pair.id) entry.quantity -= pair.quantity;
        }
    }
    // For example, 0.5 − 0.4999 leaves 0.0001, which is not above the floor, so the colorant is
    // dropped.
    RewriteMerged(rest, kSmallestKept);
    return *this;
}

int Zo_Frm::read(CZotable& tables, ZOSPEC spec) {
    if (spec != Y_FRM && spec != Y_ARCHIVE) return 0;
    Wdbase* record = tables.Handle(spec);
    // The ruler is applied only when it is open and the record's table name begins with "FRM".
    const int result = yformula::read(record, tables.Handle(Y_RULER));
    if (!result) return 0;

    Wdbase* products = tables.Handle(Y_PRODUCTS);
    Wdbase* archive = tables.Handle(Y_ARCHIVE);
    // The products record comes first; the archive fallback has no FRACTION2 and sets it to 1.
    if (OnRecord(products)) {
        m_Units.m_dUnit = products->ReadDouble("UNIT");
        m_Units.m_dFraction = products->ReadDouble("FRACTION");
        m_Units.m_dFraction2 = products->ReadDouble("FRACTION2");
        m_Units.m_bWeightMode = ReadFlag(products, "WEIGHTMODE");
        m_Units.m_sName = ReadTrimmed(products, "UNIT_NAME", kMaxUnitName);
    } else if (OnRecord(archive)) {
        m_Units.m_dUnit = archive->ReadDouble("UNIT");
        m_Units.m_dFraction = archive->ReadDouble("FRACTION");
        m_Units.m_bWeightMode = ReadFlag(archive, "WEIGHTMODE");
        m_Units.m_dFraction2 = 1.0;
    }
    // FRACTION2 is raised to at least 1, even when neither record was read.
    if (m_Units.m_dFraction2 < 1.0) m_Units.m_dFraction2 = 1.0;

    // When the can id is not found in the can table, the previous can size and mode are kept. A
    // formula without a can gets size 0, which a later resize rejects.
    const int32_t can_id = record->ReadLong("CAN_ID");
    if (can_id >= 1) {
        BorrowedTable cans(tables, tables.Handle(Y_CANS));
        if (cans && tables.Select(cans.get(), can_id)) {
            m_CanWeight0 = ReadFlag(cans.get(), "CAN_WEIGHT");
            m_Nom_Q0 = cans->ReadDouble("NOM_Q");
        }
    } else if (spec == Y_ARCHIVE) {
        m_CanWeight0 = ReadFlag(record, "CAN_WEIGHT");
        m_Nom_Q0 = record->ReadDouble("NOM_Q0");
    } else {
        m_CanWeight0 = 0;
        m_Nom_Q0 = 0.0;
    }
    return result;
}
