// Colorant-function texts and dispenser levels.
#include <gtest/gtest.h>

#include "dictionary/dictionary_fixture.h"
#include "job/dsp_levels.h"
#include "job/job_access.h"
#include "platform/trace.h"
#include "tables/table_set.h"

namespace {

using job_test::OpenJob;

// Collects the trace channel's messages for one test.
class TraceCapture {
  public:
    TraceCapture() { platform::SetTraceCallback(&TraceCapture::Take, this); }
    ~TraceCapture() { platform::SetTraceCallback(nullptr, nullptr); }
    const std::string& text() const { return text_; }

  private:
    static void Take(const char* text, int, void* user) { static_cast<TraceCapture*>(user)->text_ += text; }
    std::string text_;
};

class CntTest : public dictionary_test::SampleTest {
  protected:
    void SetUp() override {
        SampleTest::SetUp();
        tables_.SetDataId(summary_.data_id);
    }
    void TearDown() override { HFormula::AcceptExtAdditive = 0; }

    CZotable tables_;
};

struct CntCase {
    const char* text;
    int result;
    const char* formula;  // the formula text afterwards ("-": unchanged)
    const char* message;  // a part of the trace
};

TEST_F(CntTest, TextsBecomeFormulasOrFailWithTheirMessage) {
    const CntCase cases[] = {
        {"#12 1.5 #7 0.25", 1, "12,1.5,7,0.25", "output buffer:12,1.5,7,0.25"},
        {"@UNI WH 2 RO .5", 1, "1,2,4,0.5", "output buffer:"},
        {"\"Red oxide\" 1; Black,3", 1, "4,1,2,3", "output buffer:"},
        {"@RPC #1 %50 #2 %60", 0, "-", "Wrong formula       "},
        {"@RPC #1 %50 #2 %40", 0, "-", "Could not convert to Zo_Frm"},
        {"#1 1 #1 2", 0, "-", "Wrong formula       "},
        {"#1 1 #2 -2", 0, "-", "Wrong formula       "},
        {"#1", 0, "-", "Syntax error.       "},
        {"#1 1 #2", 0, "-", "Syntax error.       "},
        {"#1 1 WH 2", 0, "-", "Syntax error.       "},
        {"#1 1 #2 %5", 0, "-", "Syntax error.       "},
        {"#1 x", 0, "-", "Syntax error.       "},
        {"@XYZ #1 1", 0, "-", "Syntax error.       "},
        {"#x 1", 0, "-", "Wronk tokens.       "},
        {"\"open 1", 0, "-", "Wronk tokens.       "},
        {"#1 1 WH\"", 0, "-", "Wronk tokens.       "},
        {"#1 %", 0, "-", "Wronk tokens.       "},
        {"Glitter 3 WH 1", 0, "-", "Wrong identifier(s)."},
        {"#1 1e999", 0, "-", "Wrong formula       "},
    };
    for (const CntCase& c : cases) {
        SCOPED_TRACE(c.text);
        OpenJob job;
        job.SetFrm("9,9", 1, nullptr, 0);
        TraceCapture trace;
        EXPECT_EQ(job.ParseCntString(&tables_, c.text), c.result);
        std::string formula;
        job.GetFrm(&formula, nullptr);
        EXPECT_EQ(formula, std::string(c.formula) == "-" ? "9,9" : c.formula);
        EXPECT_NE(trace.text().find(c.message), std::string::npos) << trace.text();
    }
    OpenJob job;
    EXPECT_EQ(job.ParseCntString(&tables_, nullptr), 0);
}

TEST_F(CntTest, UnknownNamesBecomeExternalAdditivesWhenAccepted) {
    HFormula::AcceptExtAdditive = 1;
    OpenJob job;
    EXPECT_EQ(job.ParseCntString(&tables_, "WH 2 \"Matting agent\" 3 RO 1 Glitter 0.5"), 1);
    std::string formula;
    job.GetFrm(&formula, nullptr);
    EXPECT_EQ(formula, "1,2,4,1");
    Zo_FrmInfo info;
    job.GetFrmExtAddInfo(info);
    ASSERT_EQ(info.GetNum(), 2);
    EXPECT_EQ(info.GetNum(0), 1000);
    EXPECT_EQ(info.GetLabel(0), "Matting agent");
    EXPECT_EQ(info.GetValue(0), "3");
    EXPECT_EQ(info.GetNum(1), 1002);
    EXPECT_EQ(info.GetLabel(1), "Glitter");
}

TEST(DspLevelsTest, LevelTextsBecomePairs) {
    OpenJob job;
    job.ReadText("@LEV   #3 \"3,1.5,7,2.25\"\n@LEV   #4 \"3,1.5,7\"\n@LEV   #5 \"\"\n@LEV   #6 \"1,1\"\n");
    HDspLevels levels;
    ASSERT_EQ(levels.LoadLevels(&job), 1);
    EXPECT_EQ(levels.Count(), 4);
    ASSERT_NE(levels[0], nullptr);
    EXPECT_EQ(levels[0]->slaveId, 3);
    EXPECT_EQ(levels[0]->circuits, (std::vector<int>{3, 7}));
    EXPECT_EQ(levels[0]->levels, (std::vector<double>{1.5, 2.25}));
    EXPECT_EQ(levels[1]->nCircuits, 1);  // the last circuit has no level
    EXPECT_EQ(levels[3]->nCircuits, 0);  // loading stopped at the empty text
    EXPECT_EQ(levels[4], nullptr);

    HDspLevels copy = levels;
    levels.Clear();
    ASSERT_NE(copy[0], nullptr);
    EXPECT_EQ(copy[0]->levels.size(), 2u);
    EXPECT_EQ(levels[0], nullptr);
    EXPECT_EQ(levels.LoadLevels(nullptr), 0);
    HFormula empty;
    EXPECT_EQ(levels.LoadLevels(&empty), 0);
}

}  // namespace
