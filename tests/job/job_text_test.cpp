// The @TAG text: what the writer writes, what the reader gives back, and the reader's rules.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "job/hformula.h"
#include "job/job_access.h"
#include "platform/canvas.h"
#include "support/dataset_builder.h"
#include "support/faulty_file_system.h"

namespace {

using job_test::Dumped;
using job_test::OpenJob;
using job_test::Written;

// Sixteen reflectance values shared by X02 and X10; the last value, 0.7, is checked after the text
// is read back.
const double kCurve[16] = {0.01, 0.02, 0.03, 0.04, 0.05, 0.06, 0.07, 0.08,
                           0.09, 0.10, 0.20, 0.30, 0.40, 0.50, 0.60, 0.7};

// A job with every member the writer carries set to something other than its cleared value.
void FillEverything(HFormula& job) {
    const std::string descr = "Sample tinting data", prd = "Interior wall paint", spd = "Interior matt";
    // The data id is above INT32_MAX, so the round trip shows it is kept as an unsigned value.
    job.SetDataId(3014567800u, &descr);
    job.SetFormulaSource(HF_SOURCE_REMOTE);
    job.SetRemoteSource("lab 2");
    job.SetPrd(&prd, &spd, 1, 2);
    job.SetUnit(1, 1.5, 1000, 1);
    const std::string base = "Deep base", can = "2.5 l";
    job.SetBas(&base, 880, 1144);
    job.SetCan(&can, 2500, 1);
    job.SetLqnt(3);
    // The arguments are the formula, the reference quantity, the colour text with its
    // bar-separated keys, and the colour id.
    job.SetFrm("3,1.25,12,0.5", 1000, "ZT 130|Camel||Sand|", 17);
    job.SetFrt("3,1.5,12,0.5");
    job.SetCir("1,2,3");
    job.SetBaseLinkedFlag(true);
    Zo_Substrate substrate;
    substrate.SetID(4);
    // The first value is so small that the writer prints it as "0.0", so it reads back as exactly
    // 0.
    const double custom[16] = {0.000001, 0.5, 0.5, 0.5, 0.5, 0.5, 0.5, 0.5,
                               0.5,      0.5, 0.5, 0.5, 0.5, 0.5, 0.5, 0.9};
    substrate.SetCustomBackColor("Oak", custom);
    job.SetSub(substrate);
    job.SetFrmBarcode("8001234567890");
    Zo_FrmInfo info, cm;
    info.AddInfo(1, "Gloss", "matt");
    info.AddInfo(2, "Batch", "B-7");
    cm.AddInfo(1, "dE", "0.45");
    job.SetFrmInfo(info);
    job.SetFrmCmInfo(cm);
    const double x02[3] = {40.5, 42.25, 30.125}, x10[3] = {41, 43, 31};
    job.SetX02(x02, kCurve);
    job.SetX10(x10, kCurve);
    Zo_ShopData shop;
    shop.m_Shop1 = "Shop";
    shop.m_PcId = "PC1";
    shop.m_Nprog = 7;
    job.UpdateShopData(shop, 1);
    const std::string a = "Smith", b = "Main St 3", c = "Block B";
    // GetCustomer gives the second and third texts back swapped relative to this call, as the
    // round trip below shows.
    job.SetCustomer(77, &a, &b, &c);
}

TEST(JobTextTest, WriteThenReadGivesBackWhatTheWriterCarries) {
    OpenJob job;
    FillEverything(job);
    job.ReadText("@SHL   4 1 -3\n@LEV   #2 \"3,1.5,7,2.25\" \n@LEV   \"1,9\" \n");
    FillEverything(job);  // ReadText cleared it; the shelf and levels came from the text
    const std::string text = Written(job);
    // The writer opens with two empty lines before @RUN and ends with @END without a line break.
    EXPECT_EQ(text.substr(0, 9), "\n\n@RUN   ");
    EXPECT_EQ(text.substr(text.size() - 8), "\n@END   ");

    OpenJob back;
    ASSERT_EQ(back.ReadText(text), 1);
    EXPECT_EQ(Written(back), text);  // nothing the writer carries was lost or changed

    std::string s1, s2;
    EXPECT_EQ(back.GetDataId(&s1), 3014567800u);
    EXPECT_EQ(s1, "Sample tinting data");
    EXPECT_EQ(back.GetFormulaSource(), HF_SOURCE_REMOTE);
    EXPECT_EQ(back.GetPrd(&s1), 1);
    EXPECT_EQ(back.GetSpd(&s2), 2);
    EXPECT_EQ(s1 + "/" + s2, "Interior wall paint/Interior matt");
    double u, f;
    EXPECT_EQ(back.GetWgUnits(&u, &f, nullptr), 1);
    EXPECT_EQ(u, 1.5);
    EXPECT_EQ(f, 1000);
    double q, w;
    // SetBas was given texts and quantities but no id, so the base id read back is 0 while its
    // text and weight survive.
    EXPECT_EQ(back.GetBas(&s1, &q, &w), 0);
    EXPECT_EQ(s1, "Deep base");
    EXPECT_EQ(w, 1144);
    int cw;
    back.GetCan(&s1, &q, &cw);
    EXPECT_EQ(q, 2500);
    EXPECT_EQ(cw, 1);
    EXPECT_EQ(back.GetLqnt(), 3);
    EXPECT_EQ(back.GetClr(&s1), 17);
    EXPECT_EQ(s1, "ZT 130|Camel||Sand|");
    EXPECT_EQ(back.GetFrm(&s1, &q), 1);
    EXPECT_EQ(s1, "3,1.25,12,0.5");
    EXPECT_EQ(q, 1000);
    EXPECT_EQ(back.GeBaseLinkedFlag(), 1);
    Zo_Substrate substrate;
    back.GetSub(substrate);
    double custom[16];
    ASSERT_TRUE(substrate.GetCustomBackColor(&s1, custom));
    EXPECT_EQ(s1, "Oak");
    EXPECT_EQ(custom[0], 0.0);  // written as "0.0"
    EXPECT_EQ(custom[15], 0.9);
    Zo_FrmInfo info;
    back.GetFrmInfo(info);
    ASSERT_EQ(info.GetNum(), 2);
    EXPECT_EQ(info.GetValue(1), "B-7");
    double xyz[3], refl[16];
    back.GetX02(xyz, refl);
    EXPECT_EQ(xyz[2], 30.12);  // "%-.2lf" of 30.125
    EXPECT_EQ(refl[15], 0.7);
    int shelf[3];
    EXPECT_EQ(back.GetShlPosEx(shelf), 1);
    EXPECT_EQ(shelf[2], -3);
    // Of the two @LEV lines, the first carries id 2 and the second has text only.
    EXPECT_EQ(back.NDspLevelsStrings(), 2);
    EXPECT_EQ(back.GetDspLevel(0).id, 2);
    EXPECT_EQ(back.GetDspLevel(1).text, "1,9");
    std::string c1, c2, c3;
    EXPECT_EQ(back.GetCustomer(&c1, &c2, &c3), 77);
    EXPECT_EQ(c1 + "/" + c2 + "/" + c3, "Smith/Block B/Main St 3");
}

// When a colorant-function text is passed to Written, it is written as @CNT and the @FRM line
// keeps only the quantity and two $0$ flags, so the formula is gone after reading back.
TEST(JobTextTest, AColorantFunctionTextTakesThePlaceOfTheFormula) {
    HFormula job;
    job.SetFrm("3,1.25", 1000, nullptr, 0);
    const std::string text = Written(job, "#3 1.25");
    EXPECT_NE(text.find("\n@CNT   #3 1.25  "), std::string::npos);
    EXPECT_NE(text.find("\n@FRM   1000.0000  $0$  $0$  "), std::string::npos);
    OpenJob back;
    back.ReadText(text);
    std::string line;
    back.GetCnt(line);
    // GetCnt returns the tag joined directly to the rest of the line, without the padding.
    EXPECT_EQ(line, "@CNT#3 1.25");
    EXPECT_EQ(back.GetFrm(nullptr, nullptr), 0);
}

// The writer turns quotes into apostrophes and line breaks into spaces, so the @FRM inside the
// colour text stays part of that text and no formula is read. Runs of spaces are reduced to one as
// well.
TEST(JobTextTest, QuotesAndLineBreaksInTextsCannotStartNewLines) {
    HFormula job;
    job.SetFrm(nullptr, 1, "RED\"\n@FRM   \"9,9\"", 0);
    OpenJob back;
    back.ReadText(Written(job));
    std::string frm;
    EXPECT_EQ(back.GetFrm(&frm, nullptr), 0);
    std::string colour;
    back.GetClr(&colour);
    EXPECT_EQ(colour, "RED' @FRM '9,9'");
}

// One job text for ReadText, paired with a check on the job it leaves.
struct ReadCase {
    const char* name;
    const char* text;
    void (*check)(const OpenJob& job);
};

// Each case exercises one reader rule; the name says what is expected and the check confirms it on
// the job.
const ReadCase kReadCases[] = {
    {"lower-case tag", "@prd   #4 \n", [](const OpenJob& job) { EXPECT_EQ(job.GetPrd(nullptr), 4); }},
    {"tag after a blank", " @PRD   #4 \n", [](const OpenJob& job) { EXPECT_EQ(job.GetPrd(nullptr), 0); }},
    {"two texts name product and sub-product", "@PRD   \"Paint\" \"Line\" \n",
     [](const OpenJob& job) {
         std::string p, s;
         job.GetPrd(&p);
         job.GetSpd(&s);
         EXPECT_EQ(p + "/" + s, "Paint/Line");
     }},
    {"source 9 is ignored", "@SRC   9   \n",
     [](const OpenJob& job) { EXPECT_EQ(job.GetFormulaSource(), HF_SOURCE_MANUAL); }},
    {"source 8 is kept", "@SRC   8   \n",
     [](const OpenJob& job) { EXPECT_EQ(static_cast<int>(job.GetFormulaSource()), 8); }},
    {"no @UNT gives zero units in force", "@WGH   1   \n",
     [](const OpenJob& job) {
         // The starting values of -5 show that both outputs are overwritten with 0 when there is
         // no @UNT line.
         double u = -5, f = -5;
         EXPECT_EQ(job.GetWgUnits(&u, &f, nullptr), 1);
         EXPECT_EQ(u, 0);
         EXPECT_EQ(f, 0);
     }},
    {"units wait for the weight mode", "@UNT   2.5  40  \n@WGH   1   \n@UNT   3  50  \n",
     [](const OpenJob& job) {
         double u, f;
         job.GetWgUnits(&u, &f, nullptr);
         // The @UNT line before @WGH is not kept; only the one read after the weight mode counts.
         EXPECT_EQ(u, 3);
         EXPECT_EQ(f, 50);
     }},
    {"a seventh level line is ignored",
     "@LEV   #1 \"a\"\n@LEV   #2 \"b\"\n@LEV   #3 \"c\"\n@LEV   #4 \"d\"\n@LEV   #5 \"e\"\n@LEV   #6 \"f\"\n"
     "@LEV   #7 \"g\"\n",
     [](const OpenJob& job) {
         EXPECT_EQ(job.NDspLevelsStrings(), 6);
         EXPECT_EQ(job.GetDspLevel(5).text, "f");
     }},
    {"external additives are ignored unless accepted", "@FRA   #1 \"x\" \"2\" \n",
     [](const OpenJob& job) {
         Zo_FrmInfo info;
         job.GetFrmExtAddInfo(info);
         EXPECT_EQ(info.GetNum(), 0);
     }},
    {"colour text spaces are reduced", "@CLR   #3   \"A    B|C\" \n",
     [](const OpenJob& job) {
         std::string text;
         EXPECT_EQ(job.GetClr(&text), 3);
         EXPECT_EQ(text, "A B|C");
     }},
    {"the last number of @FRM wins and flags come in order", "@FRM   #2 \"1,1\" 10 20 $1$ $1.9$ \n",
     [](const OpenJob& job) {
         // Of the two numbers, 20 is kept as the reference quantity, and the first flag $1$ sets
         // the base-linked flag.
         double ref;
         job.GetFrm(nullptr, &ref);
         EXPECT_EQ(ref, 20);
         EXPECT_EQ(job.GeBaseLinkedFlag(), 1);
     }},
    {"@CNX keeps its last text token", "@CNX   \"one\" two \"three\" \n",
     [](const OpenJob& job) {
         std::string line;
         job.GetCnx(line);
         EXPECT_EQ(line, "@CNX\"one\" two \"three\"");
     }},
    {"barcodes split at bars", "@BCD   \"x\" \"11|22|33\"\n",
     [](const OpenJob& job) {
         std::vector<std::string> list;
         job.GetFrmBarcodeList(list);
         EXPECT_EQ(list, (std::vector<std::string>{"11", "22", "33"}));
         EXPECT_EQ(job.GetFrmBarcode(), "11");
     }},
    {"@LOG keeps the rest of the line", "@LOG  free text \n",
     [](const OpenJob& job) {
         std::string log;
         job.GetLog(&log);
         // The log keeps everything after the tag, including the two leading spaces and the
         // closing line break.
         EXPECT_EQ(log, "  free text \n");
     }},
    {"@PLG and @PNC read numbers", "@PLG   5\n@PNC   6 7\n",
     [](const OpenJob& job) {
         int plg, pnc;
         job.GetPlg(&plg);
         job.GetPnc(&pnc);
         // Of the two numbers after @PNC, the second is the one kept.
         EXPECT_EQ(plg, 5);
         EXPECT_EQ(pnc, 7);
     }},
    {"a last line without line break is not read", "@PRD   #4 \n@CLR   #9 ",
     [](const OpenJob& job) {
         // A last line with no line break is dropped, so only the product is read.
         EXPECT_EQ(job.GetPrd(nullptr), 4);
         EXPECT_EQ(job.GetClr(nullptr), 0);
     }},
    {"@END stops reading", "@PRD   #4 \n@END\n@CLR   #9 \n",
     [](const OpenJob& job) { EXPECT_EQ(job.GetClr(nullptr), 0); }},
    {"an unterminated quote runs to the line end", "@CLR   #5 \"open text   \n",
     [](const OpenJob& job) {
         std::string text;
         job.GetClr(&text);
         // With no closing quote, the text runs to the line end and its trailing spaces are
         // reduced to one.
         EXPECT_EQ(text, "open text ");
     }},
    {"substrate ids below 1 are ignored", "@SUB   #-3 \n",
     [](const OpenJob& job) { EXPECT_EQ(job.GetSub(), 0); }},
};

TEST(JobTextTest, EachTagFollowsItsReadRule) {
    // SCOPED_TRACE labels any failure with the case name, and each case reads into a new job.
    for (const ReadCase& c : kReadCases) {
        SCOPED_TRACE(c.name);
        OpenJob job;
        job.ReadText(c.text);
        c.check(job);
    }
}

TEST(JobTextTest, AcceptedExternalAdditivesAreRead) {
    // AcceptExtAdditive is a static flag shared by every HFormula, so it is set back to 0 right
    // after the read to keep the default for other tests.
    HFormula::AcceptExtAdditive = 1;
    OpenJob job;
    EXPECT_EQ(job.ReadText("@FRA   #1000 \"Matting agent\" \"3\" \n"), 1);
    HFormula::AcceptExtAdditive = 0;
    Zo_FrmInfo info;
    job.GetFrmExtAddInfo(info);
    ASSERT_EQ(info.GetNum(), 1);
    EXPECT_EQ(info.GetLabel(0), "Matting agent");
}

TEST(JobTextTest, TheResultIsDecidedByTheFirstLineWithAnyCount) {
    OpenJob job;
    // An empty text and a text whose lines carry nothing readable both return 0, and so does an
    // @X02 line that does not hold exactly three values.
    EXPECT_EQ(job.ReadText(""), 0);
    EXPECT_EQ(job.ReadText("\n\n@RUN   \n@XYZ  #1\n"), 0);
    EXPECT_EQ(job.ReadText("@X02   1 2\n"), 0);  // not exactly three values
    EXPECT_EQ(job.ReadText("@X02   1 2 3\n"), 1);
    // An @GDT line without values does not make the result 0 once a readable @PRD follows.
    EXPECT_EQ(job.ReadText("@GDT\n@PRD   #1 \n"), 1);
    EXPECT_EQ(job.TxtRead(nullptr), 0);
}

TEST(JobTextTest, ALineLongerThanTheBufferContinuesAsALineOfItsOwn) {
    OpenJob job;
    // The colour text is cut where the buffer ends; the rest reads as a line of its own, and a
    // tag at its start is taken as such.
    const std::string head = "@CLR   #4 \"" + std::string(511 - 11, 'a');
    job.ReadText(head + "@PRD   #6 \"x\n@LQT   2\n");
    std::string colour;
    EXPECT_EQ(job.GetClr(&colour), 4);
    EXPECT_EQ(colour.size(), 500u);
    EXPECT_EQ(job.GetPrd(nullptr), 6);
    EXPECT_EQ(job.GetLqnt(), 2);
}

TEST(JobTextTest, WriterFormats) {
    HFormula job;
    const double curve[16] = {0.000001, 0.25};
    job.SetX10(nullptr, curve);
    const std::string text = Written(job);
    // 0.000001 is written as "0.0" and 0.25 with four decimals.
    EXPECT_NE(text.find("\n@RFL   0.0 0.2500 0.0 "), std::string::npos);
    // A new job still writes source 2, empty product texts, weight mode 0 and units of 1.0000.
    EXPECT_NE(text.find("\n@SRC   2   \n@PRD   \"\" \"\" \n@WGH   0   \n@UNT   1.0000  1.0000  \n"),
              std::string::npos);
    EXPECT_NE(text.find("\n@BAS   \"\" 0.0000000  0.0000000  0.0000000  0.0000000  0.000  \n"),
              std::string::npos);
    EXPECT_NE(text.find("\n@X02   0.00 0.00 0.00\n"), std::string::npos);
    // Shelf, customer and barcode lines are only written when they have been set.
    EXPECT_EQ(text.find("@SHL"), std::string::npos);
    EXPECT_EQ(text.find("@CUS"), std::string::npos);
    EXPECT_EQ(text.find("@BCD"), std::string::npos);
    job.SetFormulaSource(HF_SOURCE_LAST);
    // HF_SOURCE_LAST is written as a bare @SRC line with no number.
    EXPECT_NE(Written(job).find("\n@SRC   \n"), std::string::npos);
    EXPECT_EQ(job.Write(nullptr, nullptr), 0);
}

TEST(JobTextTest, DumpWritesTheFixedLines) {
    OpenJob job;
    std::ifstream in(std::string(ZO_SOURCE_DIR) + "/tests/fixtures/job/manual_weight.job");
    std::stringstream text;
    text << in.rdbuf();
    ASSERT_EQ(job.ReadText(text.str()), 1);
    // WithoutAddress is applied to the dump before it is compared with the stored expected dump.
    const std::string dump = job_test::WithoutAddress(Dumped(job));
    std::ifstream expected_in(std::string(ZO_SOURCE_DIR) + "/tests/fixtures/job/manual_weight.dump");
    std::stringstream expected;
    expected << expected_in.rdbuf();
    EXPECT_EQ(dump, expected.str());
}

// Keeps what is drawn, line by line.
class LinesCanvas : public platform::Canvas {
  public:
    void DrawText(int, int y, std::string_view text, uint32_t, const platform::Font*) override {
        lines.emplace_back(y, std::string(text));
    }
    int LineHeight(const platform::Font*) const override { return 10; }
    std::vector<std::pair<int, std::string>> lines;
};

// Each tag is drawn on its own line. Ids are right-aligned in nine columns after the tag and
// followed by " - " and the text, base quantities get three decimals, and the fifth @BAS value is
// shown as SP_W.
TEST(JobTextTest, DumpDrawsOneLinePerAspectDownTheCanvas) {
    OpenJob job;
    job.ReadText(
        "@GDT   #12 \"Trade\" \n@PRD   #2 \"Facade\" #1 \"Smooth\" \n@BAS   #6 \"Deep\" 870 1305 0 0 1.5\n");
    LinesCanvas canvas;
    job.Dump(&canvas, nullptr);
    ASSERT_GE(canvas.lines.size(), 3u);
    EXPECT_EQ(canvas.lines[0].second, "@GDT       12 - Trade ");
    EXPECT_EQ(canvas.lines[1].second, "@PRD        2 - Facade    1 - Smooth ");
    EXPECT_EQ(canvas.lines[2].second, "@BAS        6 - Deep 870.000  1305.000  [SP_W=1.500]");
    EXPECT_LT(canvas.lines[0].first, canvas.lines[1].first);
    job.Dump(nullptr, nullptr);  // no canvas, nothing drawn
}

TEST(JobTextTest, FilesByPath) {
    testing_support::ScopedWorkstation ws;  // Py_Read resolves against the (empty) data root
    const std::string path = ws.root() + "/job.txt";
    HFormula job;
    job.SetFrm("1,2", 1000, "RED|", 0);
    // The second argument is a colorant-function text written in place of the formula; the test
    // reads back the formula derived from it.
    ASSERT_EQ(job.Py_Write(path.c_str(), "#1 2"), 1);
    HFormula back;
    ASSERT_EQ(back.Py_Read(path.c_str(), 0), 1);
    std::string formula;
    back.GetFrm(&formula, nullptr);
    EXPECT_EQ(formula, "1,2");  // from the colorant-function text, the formula itself was left out
    // A path that cannot be opened returns 0 and still clears the job, as the next check shows.
    EXPECT_EQ(back.Py_Read((ws.root() + "/missing.txt").c_str(), 0), 0);
    EXPECT_EQ(back.GetFrm(nullptr, nullptr), 0);  // cleared
    EXPECT_EQ(back.Py_Read(nullptr, 0), 0);
    // A path inside a missing directory cannot be written, so the call returns 0.
    EXPECT_EQ(job.Py_Write((ws.root() + "/no/such/dir/job.txt").c_str(), nullptr), 0);
}

TEST(JobTextTest, FailedWriteLeavesTheFormerJobFile) {
    testing_support::ScopedWorkstation ws;
    const std::string path = ws.root() + "/job.txt";
    HFormula old_job;
    old_job.SetFrm("1,2", 1000, "RED|", 0);
    ASSERT_EQ(old_job.Py_Write(path.c_str(), nullptr), 1);
    std::stringstream before;
    before << std::ifstream(path).rdbuf();

    HFormula new_job;
    new_job.SetFrm("3,4", 1000, "BLUE|", 0);
    // Whichever call of the write fails, the file holds the former job or the whole new one.
    for (const auto fault : {testing_support::FaultyFileSystem::Fault::kFail,
                             testing_support::FaultyFileSystem::Fault::kShortWrite}) {
        // Arms the failure at call 1, 2, 3 and so on, until a write runs with no armed call
        // reached. By then every file call of the write has failed once.
        int failures = 0;
        for (int call = 1;; ++call) {
            testing_support::FaultyFileSystem files;
            // Each armed call fails, or writes short, with ENOSPC.
            files.Arm(call, fault, ENOSPC);
            const int written = new_job.Py_Write(path.c_str(), nullptr);
            const bool fired = files.Fired();
            files.Disarm();
            std::stringstream after;
            after << std::ifstream(path).rdbuf();
            if (!fired) {
                EXPECT_EQ(written, 1);
                // The write with no failure must replace the former job, and at least one earlier
                // round must have made a write fail.
                EXPECT_NE(after.str(), before.str());
                EXPECT_GT(failures, 0);
                break;
            }
            // A refused scratch name is retried under another; any other fault fails the write.
            if (written == 0) ++failures;
            if (written != 0 || after.str() != before.str()) {
                // The new text, when it is there, is whole.
                HFormula back;
                ASSERT_EQ(back.Py_Read(path.c_str(), 0), 1) << files.FaultedCall();
                std::string formula;
                back.GetFrm(&formula, nullptr);
                EXPECT_EQ(formula, "3,4") << files.FaultedCall();
            }
            // The former job is put back so each round starts from the same file.
            ASSERT_EQ(old_job.Py_Write(path.c_str(), nullptr), 1);
        }
    }
}

TEST(JobTextTest, RemoveExtraSpacesKeepsOneOfEachRun) {
    // A run of spaces shrinks to a single space, leading and trailing runs included, and an empty
    // text stays empty.
    EXPECT_EQ(HFormula::RemoveExtraSpaces("  a   b c  "), " a b c ");
    EXPECT_EQ(HFormula::RemoveExtraSpaces(""), "");
}

}  // namespace
