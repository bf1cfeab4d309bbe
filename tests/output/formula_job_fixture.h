#pragma once
// Jobs on a small data set of their own: four colorants (one without a specific weight), two
// plain bases and a litre can, registered as data set 1 in a temporary workstation.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "formula/zo_base_and_can.h"
#include "formula/zo_frm.h"
#include "output/zo_formula.h"
#include "support/dataset_builder.h"

namespace output_test {

constexpr uint32_t kDataId = 1;
constexpr int32_t kWhite = 1;     // SPEC_W 1850
constexpr int32_t kBlack = 2;     // SPEC_W 1250
constexpr int32_t kYellow = 3;    // SPEC_W 1000
constexpr int32_t kNoWeight = 4;  // SPEC_W 0: no volume or weight can be told
constexpr int32_t kUnknown = 99;  // in no table

// A plain base `basId` (fill per 1000: `fillQ` by volume, `fillW` by weight, Spec_W 1300)
// in a volume can of `nomQ`.
inline Zo_BaseAndCan PlainBase(int32_t basId, double nomQ, double fillQ = 950.0, double fillW = 1200.0) {
    Zo_BaseAndCan bc;
    bc.BasId = basId;
    bc.BaseDescr = "Base " + std::to_string(basId);
    bc.Spec_W = 1300.0;
    bc.Fill_Q = fillQ;
    bc.Fill_W = fillW;
    bc.CanId = 2;
    bc.CanDescr = "Can";
    bc.Nom_Q = nomQ;
    return bc;
}

// A blended base: its formula `blend` (shares, by weight when `weightShares`), base formula
// id `frmId`.
inline Zo_BaseAndCan BlendedBase(const char* blend, int weightShares, int32_t frmId, double nomQ,
                                 double fillQ) {
    Zo_BaseAndCan bc = PlainBase(frmId, nomQ, fillQ);
    bc.BaseCode = bc.BaseDescr = "Blend";
    bc.BaseFrm = blend;
    bc.BaseWeightMode = weightShares;
    bc.BaseFrmId = frmId;
    return bc;
}

// A job of data set 1 in volume display units 1/1: `bc`, then the formula `frm` for the
// reference quantity `refQty` (a volume unless `weighedRef`), colour 7.
inline void Fill(Zo_Formula& job, const char* frm, double refQty, const Zo_BaseAndCan& bc,
                 int weighedRef = 0) {
    job.SetDataId(kDataId, nullptr);
    job.SetUnit(0, 1.0, 1.0, 1.0);
    job.SetBaseAndCan(bc);
    Zo_Frm frame;
    frame.set(frm);
    frame.m_Nom_Q0 = refQty;
    frame.m_CanWeight0 = weighedRef;
    job.SetYFrm(frame, nullptr, 7);
}

// Reads a job text into `job` (as a dispenser program would hand it over).
inline int ReadText(Zo_Formula& job, const std::string& text) {
    std::FILE* file = std::tmpfile();
    std::fwrite(text.data(), 1, text.size(), file);
    std::rewind(file);
    const int result = job.TxtRead(file);
    std::fclose(file);
    return result;
}

inline std::string FormulaOf(const Zo_Formula& job) {
    std::string text;
    job.GetFrm(&text, nullptr);
    return text;
}

class FormulaJobTest : public testing::Test {
  protected:
    void SetUp() override {
        testing_support::DatasetBuilder data("C:\\GDATA\\01\\");
        data.Table(Y_PRODUCTS).Row({{"ID", 1}, {"PATH", "P1"}, {"UNIT", 1.0}, {"FRACTION", 1.0}});
        data.Table(Y_CNTS)
            .Row({{"ID", kWhite}, {"CODE", "WH"}, {"SPEC_W", 1850.0}, {"LOADING", 60.0}})
            .Row({{"ID", kBlack}, {"CODE", "BK"}, {"SPEC_W", 1250.0}, {"LOADING", 30.0}})
            .Row({{"ID", kYellow}, {"CODE", "YO"}, {"SPEC_W", 1000.0}, {"LOADING", 50.0}})
            .Row({{"ID", kNoWeight}, {"CODE", "ZZ"}, {"SPEC_W", 0.0}, {"LOADING", 50.0}});
        data.Table(Y_BASES)
            .Row({{"ID", 1}, {"CODE", "P"}, {"SPEC_W", 1300.0}, {"FILL_Q", 950.0}, {"FILL_W", 1200.0}})
            .Row({{"ID", 2}, {"CODE", "D"}, {"SPEC_W", 1250.0}, {"FILL_Q", 900.0}, {"FILL_W", 1100.0}});
        data.Table(Y_CANS).Row({{"ID", 2}, {"DESCR", "1 l"}, {"NOM_Q", 1000.0}});
        ASSERT_TRUE(data.Write());
        ASSERT_TRUE(data.Register(kDataId));
    }

    testing_support::ScopedWorkstation workstation_;
};

}  // namespace output_test
