#pragma once
// Jobs and documents for the tests of the dispenser records: a job whose values the tests set
// directly, the sample data set, and documents that collect records under a root element so
// that a real XML parser can read them.
#include <gtest/gtest.h>

#include <cstdio>
#include <ctime>
#include <string>

#include "dictionary/dictionary_fixture.h"
#include "job/job_access.h"
#include "output/xml_file.h"
#include "output/zo_formula.h"
#include "support/file_bytes.h"
#include "support/scoped_env.h"

namespace output_test {

// The job with its values open to the tests.
class TestJob : public Zo_Formula {
  public:
    using HFormula::Fill_Q;
    using HFormula::Fill_QC;
    using HFormula::Fill_W;
    using HFormula::Fill_WC;
    using HFormula::m_BaseLinked;
    using HFormula::m_BasId;
    using HFormula::m_bWeightMode;
    using HFormula::m_CanId;
    using HFormula::m_CanWeight;
    using HFormula::m_ClrId;
    using HFormula::m_ExtAddInfo;
    using HFormula::m_FrmWeight;
    using HFormula::m_Lqnt;
    using HFormula::m_NomQ;
    using HFormula::m_PrdId;
    using HFormula::m_Refl;
    using HFormula::m_RefQty;
    using HFormula::m_Rgb;
    using HFormula::m_sBas;
    using HFormula::m_sCan;
    using HFormula::m_sCir;
    using HFormula::m_sClr;
    using HFormula::m_sFrg;
    using HFormula::m_sFrm;
    using HFormula::m_sFrt;
    using HFormula::m_SlaveId;
    using HFormula::m_SpdId;
    using HFormula::m_sPrd;
    using HFormula::m_sShop;
    using HFormula::m_sSpd;
    using HFormula::m_X02;
    using HFormula::m_X10;

    // A job of the sample data set: interior matt, pastel base, the 1 l can, white and black.
    void FillSample(uint32_t dataId) {
        SetDataId(dataId, nullptr);
        SetFormulaSource(HF_SOURCE_STANDARD);
        SetUnit(0, 1.0, 1.0, 1.0);
        m_PrdId = 1;
        m_sPrd = "Interior wall paint";
        m_SpdId = 1;
        m_sSpd = "Interior matt";
        m_ClrId = 3;
        m_sClr = "ZT 110-3|Flax|Zotone Classic|";
        m_BasId = 1;
        m_sBas = "Pastel base";
        Fill_Q = 950.0;
        m_CanId = 2;
        m_sCan = "1 l";
        m_NomQ = 1000.0;
        m_sFrm = "1,12.5,2,0.25";
        m_RefQty = 1000.0;
        m_Lqnt = 1;
    }
};

// 2026-03-05 07:08:09.
inline std::tm FixedTime() {
    std::tm t{};
    t.tm_year = 126;
    t.tm_mon = 2;
    t.tm_mday = 5;
    t.tm_hour = 7;
    t.tm_min = 8;
    t.tm_sec = 9;
    return t;
}

// What a writer puts into a stream, as the job tests capture it.
using job_test::Captured;

// A new document at `path` (root <FRM_REPORT>) holding what `write` writes; its whole text.
template <typename Write>
std::string WriteDocument(const std::string& path, Write write) {
    Zo_XmlFile document(ZO_XML_FRM_REPORT, nullptr);
    std::string name = path;
    EXPECT_TRUE(document.SetFileName(name, false));
    std::FILE* stream = document.GetFileHandle();
    EXPECT_NE(stream, nullptr);
    if (stream) write(stream);
    EXPECT_EQ(document.CloseFileHandle(), 1);
    return testing_support::ReadFile(path);
}

// The sample data set on a workstation whose documents are windows-1252.
class SampleJobTest : public dictionary_test::SampleTest {
  protected:
    void SetUp() override {
        SampleTest::SetUp();
        job_.FillSample(summary_.data_id);
    }
    std::string DocumentPath(const char* name = "DOC.XML") const { return ws_.root() + "/" + name; }

    testing_support::ScopedEnv acp_{"ZO_ACP", "1252"};
    TestJob job_;
};

}  // namespace output_test
