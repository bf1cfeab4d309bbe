#include "formula/zo_frm.h"

#include "formula/zo_base_and_can.h"

namespace {

// Every rescaling of a frame writes its quantities this way.
constexpr int kResizeDecimals = 7;
constexpr bool kResizeExponentForm = false;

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
    if (bc.Nom_Q <= 0.0) return 1;
    const bool weight_frame = m_CanWeight0 != 0;
    const bool weight_can = bc.CanWeight != 0;
    if (weight_frame != weight_can && !(bc.Fill_Q > 0.0 && bc.Fill_W > 0.0)) return 0;

    if (!weight_frame && weight_can) {
        resize(bc.Fill_Q, CustomOr(bc.Fill_WC, bc.Fill_W), kResizeDecimals, kResizeExponentForm);
        m_CanWeight0 = 1;
    } else if (weight_frame && !weight_can) {
        resize(CustomOr(bc.Fill_WC, bc.Fill_W), CustomOr(bc.Fill_QC, bc.Fill_Q), kResizeDecimals,
               kResizeExponentForm);
        m_CanWeight0 = 0;
    }
    if (bc.CanId != 0) {
        const double custom_fill = weight_can ? bc.Fill_WC : bc.Fill_QC;
        if (custom_fill > 0.0) {
            resize(custom_fill, weight_can ? bc.Fill_W : bc.Fill_Q, kResizeDecimals, kResizeExponentForm);
        }
    }
    if (!resize(m_Nom_Q0, bc.Nom_Q, kResizeDecimals, kResizeExponentForm)) return 0;
    m_Nom_Q0 = bc.Nom_Q;
    return 1;
}
