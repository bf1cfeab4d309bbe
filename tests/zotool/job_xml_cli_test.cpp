// `zotool job xml`: a job text resolved, resized to its can and added to a dispenser document,
// which stays one well-formed document however many records it takes; files that are not such
// a document are never touched. `zotool job show --svg`: the same job drawn as a picture.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "dictionary/dictionary_fixture.h"
#include "job/hformula.h"
#include "output/xml_lint.h"
#include "support/file_bytes.h"
#include "support/temp_dir.h"
#include "zotool_run.h"

namespace {

using output_test::WellFormed;
using output_test::XPath;
using testing::HasSubstr;
using zotool_test::Outcome;
using zotool_test::Zotool;

// The sub-product's first colour in its own base, into the 10 l can; its formula is given
// for 1 l.
constexpr int32_t kColour = 1;
constexpr const char* kTenLitres = "5";

class JobOutputCliTest : public dictionary_test::SampleTest {
  protected:
    void SetUp() override {
        SampleTest::SetUp();
        job_ = dir_.File("tint.job");
        document_ = dir_.File("FRM_TO_DISP.XML");
        testing_support::WriteFile(job_, JobText(kColour, kTenLitres));
    }

    // A job of the sample's first sub-product; `extra` lines go before its end.
    std::string JobText(int32_t colour, const std::string& can, const std::string& extra = "") const {
        return "\n\n@GDT   #" + std::to_string(summary_.data_id) + "\n@SRC   0\n@PRD   #1   #1\n@CLR   #" +
               std::to_string(colour) + "\n@CAN   #" + can + "\n@LQT   1\n" + extra + "@END   ";
    }

    // A shop's own formula in the pastel base, into a 1 l can, in data set `gdt` ("" for none).
    static std::string OwnFormulaText(const std::string& gdt, const std::string& formula) {
        return "\n\n" + (gdt.empty() ? "" : "@GDT   #" + gdt + "\n") +
               "@SRC   2\n@PRD   #1   #1\n@WGH   0\n@UNT   1.0000  1.0000\n"
               "@BAS   #1   \"Pastel base\" 950.0000000  0.0000000  0.0000000  0.0000000  1.450\n"
               "@CAN   \"1 l\" 1000.0000  $0$\n@LQT   1\n@FRM   \"" +
               formula + "\" 1000.0000  $0$  $0$\n@END   ";
    }

    Outcome AddJob(const std::string& extra = "") const {
        return Zotool("job xml '" + job_ + "' --out '" + document_ + "' " + extra);
    }

    // The formula amounts of the colour as the data set gives them, for its own 1 l can.
    std::vector<double> StoredAmounts() const {
        std::FILE* file = std::fopen(job_.c_str(), "r");
        HFormula job;
        job.Read(file, 0);
        std::fclose(file);
        std::string text;
        double size = 0;
        job.GetFrm(&text, &size);
        EXPECT_EQ(size, 1000.0);
        yformula formula;
        formula.set(text);
        std::vector<int32_t> ids;
        std::vector<double> amounts;
        formula.parse(&ids, &amounts);
        return amounts;
    }

    testing_support::TempDir dir_;
    std::string job_;
    std::string document_;
};

TEST_F(JobOutputCliTest, ElementRecordsAddedTwiceMakeOneWellFormedDocument) {
    for (int run = 1; run <= 2; ++run) {
        const Outcome added = AddJob("--ex");
        ASSERT_EQ(added.status, 0) << added.out;
        EXPECT_THAT(added.out, HasSubstr("added to " + document_));
        ASSERT_TRUE(WellFormed(document_));
        EXPECT_EQ(XPath(document_, "count(/FRM_TO_DISP/FORMULA)"), std::to_string(run));
    }
    // Each record holds the formula resized from 1 l to the job's 10 l can.
    EXPECT_EQ(XPath(document_, "string(/FRM_TO_DISP/FORMULA[2]/CAN/ID)"), kTenLitres);
    EXPECT_EQ(XPath(document_, "string(/FRM_TO_DISP/FORMULA[2]/FRM/NOMQ0)"), "10000.0000");
    EXPECT_EQ(XPath(document_, "string(/FRM_TO_DISP/FORMULA[2]/CLR/ID)"), std::to_string(kColour));
    const std::vector<double> stored = StoredAmounts();
    ASSERT_FALSE(stored.empty());
    ASSERT_EQ(XPath(document_, "count(/FRM_TO_DISP/FORMULA[2]/FRM/YFRM/CMP)"), std::to_string(stored.size()));
    for (size_t i = 0; i < stored.size(); ++i) {
        const std::string qty = XPath(
            document_, "string(/FRM_TO_DISP/FORMULA[2]/FRM/YFRM/CMP[" + std::to_string(i + 1) + "]/QTY)");
        EXPECT_NEAR(std::stod(qty), 10 * stored[i], 1e-6) << "colorant " << i + 1;
    }
}

TEST_F(JobOutputCliTest, CompactRecordsJoinAnExistingDocument) {
    ASSERT_EQ(AddJob("--ex").status, 0);
    const Outcome added = AddJob();
    ASSERT_EQ(added.status, 0) << added.out;
    ASSERT_TRUE(WellFormed(document_));
    EXPECT_EQ(XPath(document_, "count(/FRM_TO_DISP/FORMULA)"), "2");
    // The compact record codes the formula as (id,code,quantity) and gives the can's size.
    EXPECT_THAT(XPath(document_, "string(/FRM_TO_DISP/FORMULA[2]/FRM)"), HasSubstr(":(10000.0000)"));
    EXPECT_THAT(XPath(document_, "string(/FRM_TO_DISP/FORMULA[2]/CAN)"), HasSubstr("(#5)"));
}

TEST_F(JobOutputCliTest, RefusesWhatIsNotADispenserDocumentAndLeavesItAlone) {
    const struct {
        const char* name;
        std::string bytes;
    } foreign[] = {
        {"notes.txt", "remember the lid\n"},
        {"history.xml", "<?xml version=\"1.0\" encoding=\"windows-1252\"?>\r\n<HISTORY>\r\n\t\n</HISTORY>"},
        {"PRODUCTS.DBF", std::string("\x03\x7e\x0c\x0d\x02\x00\x00\x00", 8)},
    };
    for (const auto& file : foreign) {
        const std::string path = dir_.File(file.name);
        testing_support::WriteFile(path, file.bytes);
        const Outcome refused = Zotool("job xml '" + job_ + "' --out '" + path + "' --ex");
        EXPECT_EQ(refused.status, 1) << file.name;
        EXPECT_THAT(refused.out, HasSubstr(path + " is not a dispenser document")) << file.name;
        EXPECT_EQ(testing_support::ReadFile(path), file.bytes) << file.name;
    }
    const Outcome directory = Zotool("job xml '" + job_ + "' --out '" + dir_.path() + "'");
    EXPECT_EQ(directory.status, 1);
    EXPECT_THAT(directory.out, HasSubstr(dir_.path() + " is a directory"));
}

TEST_F(JobOutputCliTest, ABadJobTextWritesNoRecord) {
    const struct {
        const char* name;
        std::string text;  // empty: the file is missing
        const char* message;
    } cases[] = {
        {"missing.job", "", "cannot open"},
        {"empty.job", "\n\n", "holds no job lines"},
        {"unknown_colour.job", JobText(99999, kTenLitres), "gives no formula to dispense"},
        {"unknown_can.job", JobText(kColour, "99"), "gives no can to dispense into"},
        // A dispenser never gets part of a formula: the colorant is named.
        {"unknown_colorant.job", OwnFormulaText(std::to_string(summary_.data_id), "1,1.5,999,0.5"),
         "cannot be dispensed whole: colorant 999 is not in the colorant table of data set "},
        {"no_data_set.job", OwnFormulaText("", "1,1.5,2,0.5"),
         "cannot be dispensed whole: the colorant table of the default data set cannot be opened"},
        {"unregistered.job", OwnFormulaText("999", "1,1.5"),
         "cannot be resolved: data set 999 is not registered on this workstation"},
        {"bad_colorant_text.job", JobText(0, kTenLitres, "@CNT   #1 1.5 #1 0.5\n"),
         "has an invalid colorant text: colorant 1 is named twice"},
    };
    for (const auto& c : cases) {
        const std::string path = dir_.File(c.name);
        if (!c.text.empty()) testing_support::WriteFile(path, c.text);
        const Outcome refused = Zotool("job xml '" + path + "' --out '" + document_ + "' --ex");
        EXPECT_EQ(refused.status, 1) << c.name;
        EXPECT_THAT(refused.out, HasSubstr(c.message)) << c.name;
        EXPECT_FALSE(std::filesystem::exists(document_)) << c.name;
    }
}

TEST_F(JobOutputCliTest, ADataSetAskedForMustBeRegistered) {
    const Outcome refused = AddJob("--dataid 999");
    EXPECT_EQ(refused.status, 1);
    EXPECT_THAT(refused.out, HasSubstr("data set 999 is not registered"));
    EXPECT_FALSE(std::filesystem::exists(document_));
}

TEST_F(JobOutputCliTest, EveryByteOfTheJobsTextsGivesAWellFormedDocument) {
    // Every byte a quoted text of a job line carries through the reader (not NUL, the line
    // break, the quote, or the end-of-file and escape marks the reader acts on), the lower half
    // in the tinted formula text, the upper half in the circuit text.
    std::string lower, upper;
    for (int byte = 1; byte < 0x80; ++byte) {
        if (byte != '\n' && byte != '"' && byte != 0x1A && byte != 0x1B) lower += static_cast<char>(byte);
    }
    for (int byte = 0x80; byte < 0x100; ++byte) upper += static_cast<char>(byte);
    testing_support::WriteFile(
        job_, JobText(kColour, kTenLitres, "@FRT   \"" + lower + "\"\n@CIR   \"" + upper + "\"\n"));
    for (const char* codePage : {"1252", "65001"}) {
        SCOPED_TRACE(codePage);
        std::filesystem::remove(document_);
        for (const char* record : {"--ex", ""}) {
            const Outcome added = Zotool("job xml '" + job_ + "' --out '" + document_ + "' " + record,
                                         std::string("ZO_ACP=") + codePage);
            ASSERT_EQ(added.status, 0) << added.out;
        }
        ASSERT_TRUE(WellFormed(document_));
        // One character for each byte: what the encoding holds, a blank for what it lacks.
        EXPECT_EQ(XPath(document_, "string-length(/FRM_TO_DISP/FORMULA[1]/FRT)"),
                  std::to_string(lower.size()));
        EXPECT_EQ(XPath(document_, "string-length(/FRM_TO_DISP/FORMULA[1]/CIR)"),
                  std::to_string(upper.size()));
    }
}

TEST_F(JobOutputCliTest, ShowDrawsTheJobAsDispensedWithOneBarPerColorant) {
    const std::string picture = dir_.File("tint.svg");
    testing_support::WriteFile(picture, "<?xml version=\"1.0\"?>\n<svg/>\n");  // an earlier picture
    const Outcome shown = Zotool("job show '" + job_ + "' --svg '" + picture + "'");
    ASSERT_EQ(shown.status, 0) << shown.out;
    EXPECT_THAT(shown.out, HasSubstr("Zo_Formula Object"));  // the dump comes first, as without --svg
    EXPECT_THAT(shown.out, HasSubstr("\npicture: " + picture + "\n"));
    ASSERT_TRUE(WellFormed(picture));
    const std::string bars =
        "//*[local-name()=\"rect\"][starts-with(*[local-name()=\"title\"], \"colorant \")]";
    EXPECT_EQ(XPath(picture, "count(" + bars + ")"), std::to_string(StoredAmounts().size()));
    EXPECT_THAT(XPath(picture, "//*[local-name()=\"text\"]/text()"), HasSubstr("10 l (10000 ml)"));
}

TEST_F(JobOutputCliTest, ShowRefusesToDrawOverWhatIsNotAPicture) {
    const std::string notes = dir_.File("notes.txt");
    testing_support::WriteFile(notes, "remember the lid\n");
    Outcome refused = Zotool("job show '" + job_ + "' --svg '" + notes + "'");
    EXPECT_EQ(refused.status, 1);
    EXPECT_THAT(refused.out, HasSubstr(notes + " is not an SVG picture"));
    EXPECT_EQ(testing_support::ReadFile(notes), "remember the lid\n");

    refused = Zotool("job show '" + job_ + "' --svg '" + dir_.path() + "'");
    EXPECT_EQ(refused.status, 1);
    EXPECT_THAT(refused.out, HasSubstr(dir_.path() + " is a directory"));

    testing_support::WriteFile(job_, JobText(99999, kTenLitres));
    refused = Zotool("job show '" + job_ + "' --svg '" + dir_.File("none.svg") + "'");
    EXPECT_EQ(refused.status, 1);
    EXPECT_THAT(refused.out, HasSubstr("gives no formula to dispense"));
    EXPECT_FALSE(std::filesystem::exists(dir_.File("none.svg")));
}

}  // namespace
