// Colorant-function texts and dispenser levels.
#include <gtest/gtest.h>

#include "dictionary/dictionary_fixture.h"
#include "job/ZO_HfrCnt.h"
#include "job/dsp_levels.h"
#include "job/job_access.h"
#include "platform/trace.h"
#include "tables/table_set.h"

namespace {

using job_test::OpenJob;

// Collects the trace channel's messages for one test.
class TraceCapture {
  public:
    // The destructor clears the callback globally, so only one capture should be alive at a time.
    // A nested one would end the outer one's collecting.
    TraceCapture() { platform::SetTraceCallback(&TraceCapture::Take, this); }
    ~TraceCapture() { platform::SetTraceCallback(nullptr, nullptr); }
    const std::string& text() const { return text_; }

  private:
    // The int argument is ignored. Messages are appended in the order they arrive.
    static void Take(const char* text, int, void* user) { static_cast<TraceCapture*>(user)->text_ += text; }
    std::string text_;
};

// The tables are bound to the sample's data id in SetUp, so colorant names such as WH and RO
// resolve to ids.
class CntTest : public dictionary_test::SampleTest {
  protected:
    void SetUp() override {
        SampleTest::SetUp();
        tables_.SetDataId(summary_.data_id);
    }
    // AcceptExtAdditive is static on HFormula. Resetting it stops a test that sets it from
    // changing the tests after it.
    void TearDown() override { HFormula::AcceptExtAdditive = 0; }

    CZotable tables_;
};

// A table row: the colorant-function text, the expected return, the formula, a trace part and a
// reason part.
struct CntCase {
    const char* text;
    int result;
    const char* formula;  // the formula text afterwards ("-": unchanged)
    const char* message;  // a part of the trace
    const char* problem;  // a part of the reason the job keeps ("" after a success)
};

// The rows show the mapping. "WH 2 RO .5" gives "1,2,4,0.5", so WH is colorant 1 and RO is 4.
// "\"Red oxide\" 1; Black,3" gives "4,1,2,3", so a quoted name is one token, and ';' and ','
// separate pairs.
TEST_F(CntTest, TextsBecomeFormulasOrFailWithTheirMessage) {
    const CntCase cases[] = {
        {"#12 1.5 #7 0.25", 1, "12,1.5,7,0.25", "output buffer:12,1.5,7,0.25", ""},
        {"@UNI WH 2 RO .5", 1, "1,2,4,0.5", "output buffer:", ""},
        {"\"Red oxide\" 1; Black,3", 1, "4,1,2,3", "output buffer:", ""},
        {"@RPC #1 %50 #2 %60", 0, "-", "Wrong formula       ", "the quantity \"%60\" is not allowed"},
        {"@RPC #1 %50 #2 %40", 0, "-", "Could not convert to Zo_Frm",
         "percentages (@RPC, @NPC) cannot be made into a formula"},
        {"#1 1 #1 2", 0, "-", "Wrong formula       ", "colorant 1 is named twice"},
        {"#1 1 #2 -2", 0, "-", "Wrong formula       ", "the quantity \"-2\" is not allowed"},
        {"#1", 0, "-", "Syntax error.       ", "not pairs of colorant and quantity"},
        {"#1 1 #2", 0, "-", "Syntax error.       ", "not pairs of colorant and quantity"},
        {"#1 1 WH 2", 0, "-", "Syntax error.       ", "not pairs of colorant and quantity"},
        {"#1 1 #2 %5", 0, "-", "Syntax error.       ", "not pairs of colorant and quantity"},
        {"#1 x", 0, "-", "Syntax error.       ", "not pairs of colorant and quantity"},
        {"@XYZ #1 1", 0, "-", "Syntax error.       ", "an unknown @ keyword"},
        {"#x 1", 0, "-", "Wronk tokens.       ", "a token is malformed"},
        {"\"open 1", 0, "-", "Wronk tokens.       ", "a token is malformed"},
        {"#1 1 WH\"", 0, "-", "Wronk tokens.       ", "a token is malformed"},
        {"#1 %", 0, "-", "Wronk tokens.       ", "a token is malformed"},
        {"Glitter 3 WH 1", 0, "-", "Wrong identifier(s).", "\"Glitter\" names no colorant"},
        {"#1 1e999", 0, "-", "Wrong formula       ", "the quantity \"1e999\" is not allowed"},
    };
    for (const CntCase& c : cases) {
        SCOPED_TRACE(c.text);
        OpenJob job;
        // Each case starts from formula "9,9", so a failed parse can be seen to leave the formula
        // untouched.
        job.SetFrm("9,9", 1, nullptr, 0);
        TraceCapture trace;
        EXPECT_EQ(job.ParseCntString(&tables_, c.text), c.result);
        std::string formula;
        job.GetFrm(&formula, nullptr);
        EXPECT_EQ(formula, std::string(c.formula) == "-" ? "9,9" : c.formula);
        // The trace is matched by substring. The padded spaces in the expected messages are part
        // of the text looked for.
        EXPECT_NE(trace.text().find(c.message), std::string::npos) << trace.text();
        // The same text says why it gives no formula, in words a person can act on.
        const std::string problem = ColorantTextProblem(&tables_, c.text);
        if (*c.problem) {
            EXPECT_NE(problem.find(c.problem), std::string::npos) << problem;
        } else {
            EXPECT_EQ(problem, "");
        }
    }
    OpenJob job;
    // A null text returns 0.
    EXPECT_EQ(job.ParseCntString(&tables_, nullptr), 0);
}

// With the flag set, the problem text still reports an unknown name, yet parsing succeeds. Known
// colorants go into the formula ("1,2,4,1"), and the two unknown names become external additives
// numbered 1000 and 1002, keeping their quantity text.
TEST_F(CntTest, UnknownNamesBecomeExternalAdditivesWhenAccepted) {
    HFormula::AcceptExtAdditive = 1;
    EXPECT_EQ(ColorantTextProblem(&tables_, "Glitter 0.5"), "it names no colorant of the colorant table");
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

// In the first job the @LEV #5 text is empty. The expectations show loading stops there: Count is
// 4 including the empty entry, and #6 is never loaded.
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

    // An empty level between commas is level 0; a final comma adds no circuit.
    const struct {
        const char* text;
        std::vector<int> circuits;
        std::vector<double> levels;
    } texts[] = {
        {"22,,3,4", {22, 3}, {0, 4}},
        {",5,3,4", {0, 3}, {5, 4}},
        {"3,1.5,7,", {3}, {1.5}},
        {"3,,", {3}, {0}},
        {"3,", {}, {}},
    };
    // The text is read as circuit,level pairs. "22,,3,4" gives circuit 22 with level 0 and circuit
    // 3 with level 4. ",5,3,4" gives circuit 0 with level 5.
    for (const auto& t : texts) {
        OpenJob one;
        one.ReadText(std::string("@LEV   #1 \"") + t.text + "\"\n");
        HDspLevels parsed;
        ASSERT_EQ(parsed.LoadLevels(&one), 1) << t.text;
        ASSERT_NE(parsed[0], nullptr) << t.text;
        EXPECT_EQ(parsed[0]->circuits, t.circuits) << t.text;
        EXPECT_EQ(parsed[0]->levels, t.levels) << t.text;
        EXPECT_EQ(parsed[0]->nCircuits, static_cast<int>(t.circuits.size())) << t.text;
    }

    // The copy keeps its own entries, so clearing the source leaves copy[0] with both levels.
    HDspLevels copy = levels;
    levels.Clear();
    ASSERT_NE(copy[0], nullptr);
    EXPECT_EQ(copy[0]->levels.size(), 2u);
    EXPECT_EQ(levels[0], nullptr);
    // Both a null job and a job without @LEV lines return 0.
    EXPECT_EQ(levels.LoadLevels(nullptr), 0);
    HFormula empty;
    EXPECT_EQ(levels.LoadLevels(&empty), 0);
}

}  // namespace
