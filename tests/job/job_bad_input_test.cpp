// Job texts that no program should write: the reader gives what the format says, in bounded
// memory, and never crashes.
#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <string>

#include "job/job_access.h"

namespace {

using job_test::OpenJob;
using job_test::Written;

// Twenty rounds of 20000 bytes come from a fixed seed, so every run feeds the reader the same
// data. Each read must return 0 or 1, and whatever was read must survive being written and read
// again.
TEST(JobBadInputTest, BinaryBytesAreReadWithoutHarm) {
    uint32_t state = 12345;
    for (int round = 0; round < 20; ++round) {
        std::string bytes;
        for (int i = 0; i < 20000; ++i) {
            // This is a 32-bit linear congruential step whose wraparound is defined for uint32_t.
            // Only the top byte is kept because the low bits of such a generator cycle quickly.
            state = state * 1103515245u + 12345u;
            const char c = static_cast<char>(state >> 24);
            // Now and then a tag, so that scanners see binary values too.
            bytes += (i % 97 == 0) ? std::string("\n@FRM   ") + c : std::string(1, c);
        }
        OpenJob job;
        const int result = job.ReadText(bytes);
        EXPECT_TRUE(result == 0 || result == 1);
        OpenJob again;
        // The second read's result is not checked. The step only has to finish.
        again.ReadText(Written(job));  // whatever was read can be written and read again
    }
}

// The expectations show two things. A control byte inside the quotes stays in the value
// ("AB\x1A"). Bytes after the closing quote of @BAS, a carriage return, an escape and "junk",
// leave the read value as just "base".
TEST(JobBadInputTest, ControlCharactersCutTheLine) {
    OpenJob job;
    job.ReadText("@CLR   #3 \"AB\x1A\" \n@BAS   #4 \"base\"\r\x1B junk\n");
    std::string colour, base;
    EXPECT_EQ(job.GetClr(&colour), 3);
    EXPECT_EQ(colour, "AB\x1A");
    EXPECT_EQ(job.GetBas(&base, nullptr, nullptr), 4);
    EXPECT_EQ(base, "base");
}

// The tag takes 7 characters and 10000 digits follow it, yet only 508 characters are stored. The
// @LQT line after it is still found as its own line, giving 4.
TEST(JobBadInputTest, VeryLongLinesAreReadInPieces) {
    OpenJob job;
    const std::string text = "@CNT   " + std::string(10000, '7') + "\n@LQT   4\n";
    EXPECT_EQ(job.ReadText(text), 1);
    std::string line;
    job.GetCnt(line);
    EXPECT_EQ(line.size(), 4u + 511u - 7u);
    EXPECT_EQ(job.GetLqnt(), 4);
}

// The 500 @LEV lines keep only 6 strings. The 500 @INF lines all use number 1 and end with 2
// entries. The 300 @CMI lines, numbered 1 to 300, keep all 300, so that list is not cut at 6.
TEST(JobBadInputTest, ManyRepeatedListLinesStayBounded) {
    std::string text;
    for (int i = 0; i < 500; ++i) text += "@LEV   #" + std::to_string(i) + " \"1,1\"\n";
    for (int i = 0; i < 500; ++i) text += "@INF   #1 \"label\" \"value\" \n";
    for (int i = 1; i <= 300; ++i) text += "@CMI   #" + std::to_string(i) + " \"k\" \"v\" \n";
    OpenJob job;
    job.ReadText(text);
    EXPECT_EQ(job.NDspLevelsStrings(), 6);
    Zo_FrmInfo info;
    job.GetFrmInfo(info);
    EXPECT_EQ(info.GetNum(), 2);  // number 1 appends twice, then overwrites the first entry
    job.GetFrmCmInfo(info);
    EXPECT_EQ(info.GetNum(), 300);
}

// Integers beyond int range clamp to INT_MAX or INT_MIN. A negative data id reads as 0, while a
// negative @LQT stays -7. Doubles written as 1e999 exceed ±1e300. An @INF line with a negative
// number adds no entry.
TEST(JobBadInputTest, HugeAndNegativeNumbersAreHeldInRange) {
    OpenJob job;
    job.ReadText(
        "@PRD   #99999999999999 #-99999999999999 \n@GDT   #-5 \n@LQT   -7  \n@CUS   #1e30 \"a\" \n"
        "@BAS   1e999 -1e999 \n@SHL   1e20 -1e20 5\n@INF   #-3 \"x\" \"y\" \n@X02   nan inf 1\n");
    EXPECT_EQ(job.GetPrd(nullptr), INT_MAX);
    EXPECT_EQ(job.GetSpd(nullptr), INT_MIN);
    EXPECT_EQ(job.GetDataId(nullptr), 0u);
    EXPECT_EQ(job.GetLqnt(), -7);
    double fillQ, fillW;
    job.GetBas(nullptr, &fillQ, &fillW);
    EXPECT_GT(fillQ, 1e300);
    EXPECT_LT(fillW, -1e300);
    int shelf[3];
    job.GetShlPos(shelf);
    EXPECT_EQ(shelf[0], INT_MAX);
    EXPECT_EQ(shelf[1], INT_MIN);
    Zo_FrmInfo info;
    job.GetFrmInfo(info);
    EXPECT_EQ(info.GetNum(), 0);
    double xyz[3] = {9, 9, 9};
    job.GetX02(xyz, nullptr);
    EXPECT_EQ(xyz[0], 0);  // "nan" is text, not a number
    EXPECT_EQ(xyz[2], 1);
    // The writer still writes what it holds.
    OpenJob again;
    // The clamped values write and read back unchanged, so GetPrd still gives INT_MAX after the
    // round trip.
    EXPECT_EQ(again.ReadText(Written(job)), 1);
    EXPECT_EQ(again.GetPrd(nullptr), INT_MAX);
}

// There are 400 "#id 0.5" pairs and no tables, and all 400 reach the formula. A text of 5000 quote
// characters gives 0.
TEST(JobBadInputTest, ColorantFunctionTextsOfAnyLengthParseWhole) {
    std::string text;
    for (int id = 1; id <= 400; ++id) text += "#" + std::to_string(id) + " 0.5 ";
    OpenJob job;
    EXPECT_EQ(job.ParseCntString(nullptr, text.c_str()), 1);
    std::string formula;
    job.GetFrm(&formula, nullptr);
    yformula parsed;
    parsed.set(formula);
    EXPECT_EQ(parsed.count(), 400);
    EXPECT_EQ(job.ParseCntString(nullptr, std::string(5000, '"').c_str()), 0);
}

}  // namespace
