/*
 * Converts job values to and from the forms archive and history records store them in: the
 * reflectance curve as a semicolon list, the date and time, a manual base, and the colour, units
 * and formula of a record. The writing side fills a RecordDraft; the reading side takes values
 * from the current record of an open Wdbase and pushes them into a Zo_BaseAndCan or HFormula.
 * DataVersion reads the first word of a data set's version file.
 */
#include "output/hformula_values.h"

#include <charconv>
#include <cstdio>
#include <fstream>

#include "formula/c_format.h"
#include "formula/zo_base_and_can.h"
#include "output/record_draft.h"
#include "platform/host_path.h"
#include "store/wdbase.h"

std::string ReflectanceText(const double refl[HFormula::kReflectancePoints]) {
    std::string text;
    // Stored as a percentage: 0.4567 becomes "45.670;", and every point, the last included, ends
    // with its own semicolon.
    for (int i = 0; i < HFormula::kReflectancePoints; ++i) text += FormatC("%.3lf;", refl[i] * 100.0);
    return text;
}

void ReadReflectance(const std::string& text, double refl[HFormula::kReflectancePoints]) {
    size_t start = 0;
    for (int i = 0; i < HFormula::kReflectancePoints; ++i) {
        refl[i] = -1.0;
        // When the text runs out, end is its size, so start becomes size + 1 and every later point
        // keeps -1.
        if (start > text.size()) continue;
        size_t end = text.find(';', start);
        if (end == std::string::npos) end = text.size();
        const char* first = text.data() + start;
        while (first < text.data() + end && *first == ' ') ++first;
        double value = 0.0;
        if (first < text.data() + end && std::from_chars(first, text.data() + end, value).ec == std::errc())
            refl[i] = value / 100.0;
        start = end + 1;
    }
}

std::string StoredDate(const std::tm& when) {
    return Wdbase::MakeDate(when.tm_year + 1900, when.tm_mon + 1, when.tm_mday);
}

std::string StoredTime(const std::tm& when) {
    return FormatC("%02d:%02d:%02d", when.tm_hour, when.tm_min, when.tm_sec);
}

void DraftManualBase(RecordDraft& draft, const Zo_BaseAndCan& base) {
    // A base formula with an id is stored by that id alone; its text, weight mode and specific
    // weight are written only when the id is 0.
    if (base.BaseFrmId != 0) {
        draft.Id("FRM_BASEID", base.BaseFrmId);
    } else {
        draft.Text("FRM_BASE", base.BaseFrm);
        draft.Logical("BAS_WEIGHT", base.BaseWeightMode != 0);
        draft.Number("BASSPEC_W", base.Spec_W);
    }
    draft.Number("BASFILLQ", base.Fill_Q);
    draft.Number("BASFILLW", base.Fill_W);
}

void ReadManualBase(const Wdbase& db, const std::string& baseFrm, CZotable& tables, Zo_BaseAndCan& base) {
    const int32_t baseFrmId = db.ReadLong("FRM_BASEID");
    Zo_Base blend;
    if (baseFrmId != 0 && blend.Set(baseFrmId, tables)) {
        base.BaseFrm = blend.BaseFrm;
        base.BaseWeightMode = blend.BaseWeightMode;
        base.BaseFrmId = baseFrmId;
        base.Spec_W = blend.Spec_W;
        base.BaseIsDispensable = blend.BaseIsDispensable;
    } else if (baseFrmId == 0) {
        const int weightMode = db.ReadBool("BAS_WEIGHT") ? 1 : 0;
        base.SetAsManualBase(baseFrm.c_str(), &weightMode);
        base.Spec_W = db.ReadDouble("BASSPEC_W");
    }
    base.Fill_Q = db.ReadDouble("BASFILLQ");
    base.Fill_W = db.ReadDouble("BASFILLW");
}

bool ReadStoredFormula(const Wdbase& db, CZotable& tables, const std::string& frm, const std::string& colour,
                       const std::string& refl, HFormula& job) {
    const int32_t colourId = db.ReadLong("CLRID");
    // Colour, units and formula are set in this order, and the first refusal ends the read before
    // the curve is touched.
    if (!job.SetClr(&tables, colourId) ||
        !job.SetUnit(db.ReadBool("WEIGHTMODE") ? 1 : 0, db.ReadDouble("UNIT"), db.ReadDouble("FRACTION"),
                     1.0) ||
        !job.SetFrm(frm.c_str(), db.ReadDouble("NOM_Q0"), colour.c_str(), colourId))
        return false;
    double values[HFormula::kReflectancePoints];
    ReadReflectance(refl, values);
    const double unknown[3] = {-1.0, -1.0, -1.0};
    job.SetX02(unknown, values);
    job.SetX10(unknown, values);
    return true;
}

double DataVersion(const std::string& dataDir) {
    std::string host;
    if (dataDir.empty() || !platform::HostPath(dataDir + "fvers.dat", &host)) return 0.0;
    std::ifstream file(host);
    std::string word;
    if (!(file >> word)) return 0.0;
    double version = 0.0;
    std::from_chars(word.data(), word.data() + word.size(), version);
    return version;
}
