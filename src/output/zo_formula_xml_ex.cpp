// The element dispenser records of a job: the record of a dispensed job (WriteXMLEx) and the
// record of a job's formula by colorant codes (WriteXMLExCodePercentage). Both are made of the
// same element lines; they differ in where the formula's values come from, in a few lines
// left out and in the place of the display colour.
#include <string>

#include "formula/c_format.h"
#include "formula/zo_units.h"
#include "job/job_side_records.h"
#include "output/display_colour.h"
#include "output/lookup_tables.h"
#include "output/record_lines.h"
#include "output/zo_formula.h"
#include "platform/clock.h"
#include "registry/datactl.h"
#include "store/wdbase.h"

namespace {

using record_lines::Child;
using record_lines::DosedFormula;
using record_lines::Escaped;
using record_lines::Line;

constexpr double kLeastColorimetry = 0.01;

std::string Number(int32_t value) { return FormatC("%ld", static_cast<long>(value)); }
std::string FlagText(int flag) { return flag ? "1" : "0"; }

std::string DataSetLines(const Zo_Formula& job) {
    std::string descr;
    const uint32_t dataId = job.GetDataId(&descr);
    std::string remote;
    job.GetRemoteSource(remote);
    return Line("<GDT>", Child("ID", FormatC("%lu", static_cast<unsigned long>(Zo_GetAbsDataId(dataId)))) +
                             (descr.empty() ? "" : Child("DSC", Escaped(descr)))) +
           Line("<SRC>", Child("ID", FormatC("%d", static_cast<int>(job.GetFormulaSource()))) +
                             (remote.empty() ? "" : Child("REM", Escaped(remote))));
}

// The code of the record `level` (product or sub-product) stands on, and its description. Without
// the table, an empty code and the job's description, or with `describeWithoutTable` clear an
// empty description.
std::string LevelCodeAndDescription(Wdbase* level, const char* codeName, const char* descrName,
                                    const std::string& descr, bool describeWithoutTable) {
    if (level->IsOpen()) {
        return Child(codeName, Escaped(level->Read("CODE", 1, 1))) +
               (descr.empty() ? "" : Child(descrName, Escaped(descr)));
    }
    return Child(codeName, "") + Child(descrName, describeWithoutTable ? Escaped(descr) : "");
}

std::string ProductLine(const Zo_Formula& job, bool describeWithoutTable) {
    std::string product, subproduct;
    const int32_t productId = job.GetPrd(&product);
    const int32_t subproductId = job.GetSpd(&subproduct);
    CZotableEx lookup;
    OpenLookupTables(job, nullptr, lookup);
    std::string content = productId > 0 ? Child("PRDID", Number(productId)) : "";
    content += LevelCodeAndDescription(lookup.Handle(Y_PRODUCTS), "PRDCODE", "PRDDSC", product,
                                       describeWithoutTable);
    if (productId > 0 && subproductId > 0) content += Child("SPDID", Number(subproductId));
    content += LevelCodeAndDescription(lookup.Handle(Y_SUBPRODS), "SUBPCODE", "SPDDSC", subproduct,
                                       describeWithoutTable);
    return Line("<PRD>", content);
}

std::string UnitLines(const DosedFormula& values) {
    return Line("<WGH>", FormatC("%d", values.weightMode)) +
           Line("<UNT>", Child("UNIT", FormatC("%.4lf", values.unit)) +
                             Child("FRAC", FormatC("%.4lf", values.fraction)));
}

std::string ColourLine(const Zo_Formula& job) {
    std::string colour;
    const int32_t colourId = job.GetClr(&colour);
    return Line("<CLR>", (colourId > 0 ? Child("ID", Number(colourId)) : "") + Child("DSC", Escaped(colour)));
}

// The colour as the picture of the job shows it: the stored display colour, else the colour of
// the reflectance curve; black only for a job with no colour data at all. Colours are kept as
// red in the low byte, then green, then blue.
std::string RgbLine(const Zo_Formula& job) {
    const uint32_t rgb = JobDisplayColour(job).value_or(0);
    return Line("<RGB>", FormatC("#%02x%02x%02x", rgb & 0xFFu, (rgb >> 8) & 0xFFu, (rgb >> 16) & 0xFFu));
}

// The base's code comes from the caller's data set when `alignWith` is given, else from the
// job's; it is left out when the base table cannot be opened.
std::string BaseLine(const Zo_Formula& job, const Zo_BaseAndCan& base, CZotableEx* alignWith) {
    std::string content;
    if (base.BasId > 0) {
        content += Child("ID", Number(base.BasId));
        CZotableEx lookup;
        OpenLookupTables(job, alignWith, lookup);
        Wdbase* bases = lookup.Handle(Y_BASES);
        if (lookup.Open(bases)) {
            const bool found = lookup.Select(bases, base.BasId);
            content += Child("CODE", found ? Escaped(bases->Read("CODE", 1, 1)) : "");
        }
    }
    content += Child("DSC", Escaped(base.BaseDescr));
    content += Child("FQ", FormatC("%.3lf", base.Fill_Q)) + Child("FW", FormatC("%.3lf", base.Fill_W)) +
               Child("FQC", FormatC("%.3lf", base.Fill_QC)) + Child("FWC", FormatC("%.3lf", base.Fill_WC));
    return Line("<BAS>", content);
}

std::string FormulaLine(const Zo_Formula& job, const DosedFormula& values, const std::string& coded) {
    Zo_Frm frame;
    job.GetYFrm(frame, nullptr);
    std::string content = frame.m_SlaveId > 0 ? Child("SLVID", Number(frame.m_SlaveId)) : "";
    content += Child("YFRM", coded);
    content += Child("NOMQ0", FormatC("%.4lf", values.nomQ0));
    content += Child("WGT", FlagText(values.canWeight0));
    content += Child("BASFRM", FlagText(job.GeBaseLinkedFlag()));
    return Line("<FRM>", content);
}

std::string TextLines(const Zo_Formula& job) {
    std::string tinted, circuit, lines;
    if (job.GetFrt(&tinted, nullptr) == 1) lines += Line("<FRT>", Escaped(tinted));
    if (job.GetCir(&circuit, nullptr) == 1) lines += Line("<CIR>", Escaped(circuit));
    const std::string barcode = job.GetFrmBarcode();
    if (!barcode.empty()) lines += Line("<BCD>", Escaped(barcode));
    return lines;
}

// One line holding an element `entry` per entry of `info`, nothing for an empty list. Labels and
// values are free texts typed at the shop, so they are escaped like every other text.
template <typename Entry>
std::string InfoLine(const char* tag, const Zo_FrmInfo& info, Entry entry) {
    if (info.GetNum() == 0) return "";
    std::string content;
    for (int i = 0; i < info.GetNum(); ++i)
        content += entry(info.GetNum(i), Escaped(info.GetLabel(i)), Escaped(info.GetValue(i)));
    return Line(tag, content);
}

std::string InfoLines(const Zo_Formula& job, bool withExternalAdditives) {
    Zo_FrmInfo info, additives, matching;
    job.GetFrmInfo(info);
    job.GetFrmExtAddInfo(additives);
    job.GetFrmCmInfo(matching);
    std::string lines =
        InfoLine("<FRM_INF>", info, [](int n, const std::string& label, const std::string& value) {
            return "<INF>" + Child("ID", FormatC("%d", n)) + Child("LABEL", label) + Child("CODE", value) +
                   "</INF>";
        });
    if (withExternalAdditives) {
        lines +=
            InfoLine("<FRM_EXT_INF>", additives, [](int, const std::string& label, const std::string& value) {
                return "<CMP>" + Child("CODE", label) + Child("QTY", value) + "</CMP>";
            });
    }
    lines += InfoLine("<CM_INF>", matching, [](int n, const std::string& key, const std::string& value) {
        return "<CM_INF>" + Child("ID", FormatC("%d", n)) + Child("KEY", key) + Child("VALUE", value) +
               "</CM_INF>";
    });
    return lines;
}

// A curve point below the least value is raised to it in the job itself, so that what the record
// shows is what the job keeps.
std::string ReflectanceLine(Zo_Formula& job) {
    double curve[HFormula::kReflectancePoints];
    job.GetX02(nullptr, curve);
    if (!(curve[0] > kLeastColorimetry)) return "";
    std::string content;
    for (double& value : curve) {
        if (value < kLeastColorimetry) value = kLeastColorimetry;
        content += (content.empty() ? "" : "|") + FormatC("%-.4lf", value);
    }
    job.SetX02(nullptr, curve);
    return Line("<RFL>", content);
}

std::string TristimulusLines(const Zo_Formula& job) {
    double x02[3], x10[3];
    job.GetX02(x02, nullptr);
    job.GetX10(x10, nullptr);
    std::string lines;
    for (const auto& [tag, xyz] : {std::pair{"<X02>", x02}, std::pair{"<X10>", x10}}) {
        if (xyz[0] > kLeastColorimetry) {
            lines += Line(tag, Child("X", FormatC("%-.2lf", xyz[0])) + Child("Y", FormatC("%-.2lf", xyz[1])) +
                                   Child("Z", FormatC("%-.2lf", xyz[2])));
        }
    }
    return lines;
}

std::string ShopLine(Zo_Formula& job) {
    Zo_ShopData stored;
    job.UpdateShopData(stored, 0);
    return Line("<SHP>", Child("SHP1", Escaped(stored.m_Shop1)) + Child("SHP2", Escaped(stored.m_Shop2)) +
                             Child("SHP3", Escaped(stored.m_Shop3)) + Child("PCID", Escaped(stored.m_PcId)) +
                             Child("NPROG", FormatC("%1ld", static_cast<long>(stored.m_Nprog))) +
                             Child("USRID", Escaped(stored.m_UserId)) +
                             Child("USRNAME", Escaped(stored.m_UserName)));
}

std::string DispenserUserTimeLines(const Zo_ShopData* shop, const Zo_DispenserData* dispenser,
                                   const std::tm* time) {
    std::string lines;
    if (dispenser) {
        lines += Line(
            "<DIS>", Child("ID", FormatC("%d", dispenser->m_Id)) + Child("DSC", Escaped(dispenser->m_Descr)));
    }
    if (shop)
        lines += Line("<USR>",
                      Child("USRID", Escaped(shop->m_UserId)) + Child("USRNAM", Escaped(shop->m_UserName)));
    const std::tm stamp = platform::LocalTime(time);
    return lines + Line("<TIM>", Child("DATE", record_lines::DateText(stamp)) +
                                     Child("TIME", record_lines::TimeText(stamp)));
}

std::string WeightAndTimesLines(const Zo_Formula& job, double dispensedWeight) {
    std::string lines =
        "<WEIGHTS>\r\n" + Line("<DSP_WEIGHT>", FormatC("%.2lf", dispensedWeight)) + "</WEIGHTS>\r\n";
    lines += "<ETMS>\r\n";
    for (double elapsed : job.GetTintingTimes()) lines += Line("<ETM>", FormatC("%.2lf", elapsed));
    return lines + "</ETMS>\r\n";
}

}  // namespace

int Zo_Formula::WriteXMLEx(std::FILE* file, const char* /*spare*/, Zo_ShopData* shop,
                           Zo_DispenserData* dispenser, const std::tm* time, CZotableEx* tables,
                           bool alignTables, bool withShop, const std::string* codedFormula,
                           double dispensedWeight) {
    DosedFormula dosed;
    if (!record_lines::ReadDosedFormula(*this, dosed)) return 0;
    std::string coded;
    if (codedFormula) {
        coded = *codedFormula;
    } else {
        GetXMLDecodedFrmEx(dosed.frm, coded, tables, dispenser);
    }
    Zo_BaseAndCan baseAndCan;
    GetBaseAndCan(baseAndCan);

    std::string record = "<FORMULA>\r\n";
    record += DataSetLines(*this) + ProductLine(*this, true) + UnitLines(dosed);
    record += ColourLine(*this) + RgbLine(*this);
    record += BaseLine(*this, baseAndCan, alignTables ? tables : nullptr);
    record +=
        record_lines::CanLine(baseAndCan.CanId, baseAndCan.CanDescr, baseAndCan.Nom_Q, baseAndCan.CanWeight);
    record += Line("<LQT>", FormatC("%d", dosed.lqnt));
    record += FormulaLine(*this, dosed, coded) + TextLines(*this) + InfoLines(*this, true);
    record += ReflectanceLine(*this) + TristimulusLines(*this);
    if (withShop) record += ShopLine(*this);
    record += DispenserUserTimeLines(shop, dispenser, time) + WeightAndTimesLines(*this, dispensedWeight);
    record += "</FORMULA>\r\n";
    return record_lines::Put(file, record) ? 1 : 0;
}

int Zo_Formula::WriteXMLExCodePercentage(std::FILE* file, const char* /*spare*/, Zo_ShopData* shop,
                                         Zo_DispenserData* dispenser, const std::tm* time, CZotableEx* tables,
                                         bool alignTables, bool withShop, const std::string* codedFormula,
                                         const std::string* leadText) {
    // The job's own formula, as it stands in the units in force.
    DosedFormula own;
    own.frm = m_sFrm;
    own.nomQ0 = m_RefQty;
    own.canWeight0 = m_FrmWeight;
    own.weightMode = m_bWeightMode;
    own.lqnt = m_Lqnt;
    // The triple in force: volume units for flag 0, weight units for flag 1, and for any other
    // flag none (0), never the weight units left unset.
    Zo_Units units;
    UpdateUnits(&units, 0);
    own.unit = units.m_dUnit;
    own.fraction = units.m_dFraction;
    own.fraction2 = units.m_dFraction2;
    std::string coded;
    if (!leadText || !codedFormula) GetXMLDecodedFrmEx(own.frm, coded, tables, nullptr);
    Zo_BaseAndCan baseAndCan;
    GetBaseAndCan(baseAndCan);

    std::string record = leadText ? *leadText : coded;
    record += DataSetLines(*this) + ProductLine(*this, false) + UnitLines(own);
    record += ColourLine(*this);
    record += BaseLine(*this, baseAndCan, alignTables ? tables : nullptr);
    record +=
        record_lines::CanLine(baseAndCan.CanId, baseAndCan.CanDescr, baseAndCan.Nom_Q, baseAndCan.CanWeight);
    record += Line("<LQT>", FormatC("%d", own.lqnt));
    record += FormulaLine(*this, own, codedFormula ? *codedFormula : coded) + TextLines(*this) +
              InfoLines(*this, false);
    record += ReflectanceLine(*this) + RgbLine(*this) + TristimulusLines(*this);
    if (withShop) record += ShopLine(*this);
    record += DispenserUserTimeLines(shop, dispenser, time);
    return record_lines::Put(file, record) ? 1 : 0;
}
