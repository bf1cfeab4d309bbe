// The job shown for debugging: a fixed set of lines on a file, or a shorter set drawn on a
// canvas for printing.
#include <cstdio>
#include <string>

#include "formula/c_format.h"
#include "formula/record_dump.h"
#include "job/hformula.h"

namespace {

// Printed before the first section, between sections and at the end: a line break followed by
// eighty dashes.
const std::string kSeparator = "\n" + std::string(80, '-');

// Any value not named in the switch, including any source value outside these four cases, is
// printed as "HF_SOURCE_REMOTE".
const char* SourceName(HF_DATASOURCE_TYPE source) {
    switch (source) {
        case HF_SOURCE_STANDARD:
            return "HF_SOURCE_STANDARD";
        case HF_SOURCE_CUSTOM:
            return "HF_SOURCE_CUSTOM";
        case HF_SOURCE_MANUAL:
            return "HF_SOURCE_MANUAL";
        case HF_SOURCE_REMOTEFIXED:
            return "HF_SOURCE_REMOTEFIXED";
        default:
            return "HF_SOURCE_REMOTE";
    }
}

// A non-zero flag means the quantity is by weight; zero means by volume.
const char* WeightOrVolume(int flag) { return flag != 0 ? "Weight" : "Vol."; }

// Sixteen values from 400 to 700 nm, as percentages, in two rows.
std::string CurveText(const double* values) {
    // Entry i stands for wavelength 400 + 20·i nm, so i = 0 is 400 and i = 15 is 700. Each value
    // is multiplied by 100, so 0.4567 prints as 45.67. A new row starts before entries 0 and 8,
    // giving two rows of eight. The caller must pass at least sixteen values.
    std::string text;
    for (int i = 0; i < 16; ++i) {
        if (i == 0 || i == 8) text += "\n R% ";
        text += FormatC(" [%3d]:%-.2lf;", 400 + 20 * i, values[i] * 100.0);
    }
    return text;
}

}  // namespace

// Builds the whole text in memory and then writes it with one call. A null file writes nothing.
// The colour text is shown split into its keys, and the shop text is parsed into its fields,
// instead of being shown raw.
void HFormula::CDump(std::FILE* file) const {
    if (file == nullptr) return;
    std::string key1, key2, key3, comment;
    // The return value is not needed: ClrTok fills each key it is given, and leaves a key empty
    // when the colour text does not contain it.
    ClrTok(&key1, &key2, &key3, &comment);
    Zo_ShopData shop;
    ReadShopText(m_sShop, shop);

    // The text opens with the separator and closes with it at the end, so blocks from consecutive
    // dumps stay apart in one file.
    std::string text = kSeparator;
    text +=
        FormatC("\nZo_Formula Object: MemAddress %p Database Info: Id=%lu, Descr= \"%s\"",
                static_cast<const void*>(this), static_cast<unsigned long>(m_DataId), m_sDataDescr.c_str());
    text += FormatC("\nSource.: %s - %s ", SourceName(m_Source), m_sRemoteSource.c_str());
    text += kSeparator;
    text += FormatC("\nUnits..: Vl=%.3lf %.3lf;\tWg=%.3lf %.3lf; WeightMode=%1d", m_VlUnit, m_VlFraction,
                    m_WgUnit, m_WgFraction, m_bWeightMode);
    text += FormatC("\nPrd/Spd: %4ld - \"%s\"; %2ld- \"%s\"", static_cast<long>(m_PrdId), m_sPrd.c_str(),
                    static_cast<long>(m_SpdId), m_sSpd.c_str());
    text +=
        FormatC("\nBase...: %4ld - \"%s\" Vol: %.2lf(%.2lf cust.) Weight: %.2lf(%.2lf cust.) Spec_w=%.2lf",
                static_cast<long>(m_BasId), m_sBas.c_str(), Fill_Q, Fill_QC, Fill_W, Fill_WC, Spec_W);
    text += FormatC("\nClr....: %4ld - \"%s\";\"%s\":\"%s\";\"%s\";", static_cast<long>(m_ClrId),
                    key1.c_str(), key2.c_str(), key3.c_str(), comment.c_str());
    text += FormatC("\nCan....: %4ld - \"%s\"; %.3lf [%s]  LotQnt=[%2d]", static_cast<long>(m_CanId),
                    m_sCan.c_str(), m_NomQ, WeightOrVolume(m_CanWeight), m_Lqnt);
    text += FormatC("\nFormula: \"%s\"; %.3lf [%s]; To SlaveId=%2d", m_sFrm.c_str(), m_RefQty,
                    WeightOrVolume(m_FrmWeight), static_cast<int>(m_SlaveId));
    text += FormatC("\nBase formula: %4ld - \"%s\"; [%s]; [%s]", static_cast<long>(m_BaseFrmId),
                    m_sBaseFrm.c_str(), WeightOrVolume(m_BaseWeightMode),
                    m_BaseDispensable != 0 ? "Dispensable" : "NOT Dispensable");
    text += FormatC("\nIs the base frm linked to the colorants frm ? [%s]", m_BaseLinked != 0 ? "YES" : "NO");
    text += FormatC("\nSubstrato: %4ld HasCustomColor=%d ", static_cast<long>(m_Substrate.GetID()),
                    m_Substrate.HasCustomColor() ? 1 : 0);
    std::string custom_name;
    double custom_values[Zo_Substrate::kReflectancePoints];
    // The custom curve, with its name, appears only when the substrate reports a custom back
    // colour.
    if (m_Substrate.GetCustomBackColor(&custom_name, custom_values)) {
        text += FormatC("\nSubstrato custom info: \"%s\"", custom_name.c_str());
        text += CurveText(custom_values);
    }
    // The XYZ line is left out when the third 2° value is zero or negative.
    if (m_X02[2] > 0.0) {
        text += FormatC("\nXYZ....: %-.3lf %.3lf %-.3lf [02];  %-.3lf %-.3lf %-.3lf [10]", m_X02[0], m_X02[1],
                        m_X02[2], m_X10[0], m_X10[1], m_X10[2]);
    }
    text += FormatC("\nShp....: N prog: %2ld,  PcId= %2s; (%s - %s - %s) ", static_cast<long>(shop.m_Nprog),
                    shop.m_PcId.c_str(), shop.m_Shop1.c_str(), shop.m_Shop2.c_str(), shop.m_Shop3.c_str());
    text += FormatC("\nUser...: %s %s", shop.m_UserId.c_str(), shop.m_UserName.c_str());
    text += "\nMore data:";
    text += CurveText(m_Refl);
    text += kSeparator;
    std::fwrite(text.data(), 1, text.size(), file);
}

// The canvas form is shorter than CDump. It shows the raw colour text instead of its keys, and
// leaves out shop, XYZ and curve data. Each line starts with the tag that the text reader uses for
// that field. A null canvas draws nothing.
void HFormula::Dump(platform::Canvas* canvas, const platform::Font* font) const {
    if (canvas == nullptr) return;
    std::string text;
    text += FormatC("@GDT     %4ld - %s ", static_cast<long>(m_DataId), m_sDataDescr.c_str());
    text += FormatC("\n@PRD     %4ld - %s %4ld - %s ", static_cast<long>(m_PrdId), m_sPrd.c_str(),
                    static_cast<long>(m_SpdId), m_sSpd.c_str());
    text += FormatC("\n@BAS     %4ld - %s %.3lf  %.3lf  [SP_W=%.3lf]", static_cast<long>(m_BasId),
                    m_sBas.c_str(), Fill_Q, Fill_W, Spec_W);
    text += FormatC("\n@CLR     %4ld - %s ", static_cast<long>(m_ClrId), m_sClr.c_str());
    text += FormatC("\n@CAN     %4ld - %s %.3lf [%s]", static_cast<long>(m_CanId), m_sCan.c_str(), m_NomQ,
                    WeightOrVolume(m_CanWeight));
    text += FormatC("\n@FRM     %s %.3lf [%s]", m_sFrm.c_str(), m_RefQty, WeightOrVolume(m_FrmWeight));
    text += FormatC("\n@BFM     %4ld - %s [%s]", static_cast<long>(m_BaseFrmId), m_sBaseFrm.c_str(),
                    WeightOrVolume(m_BaseWeightMode));
    text += FormatC("\n@SUB     %4ld", static_cast<long>(m_Substrate.GetID()));
    text += FormatC("\n@SRC     %s %s", SourceName(m_Source), m_sRemoteSource.c_str());
    DrawDump(canvas, font, text);
}
