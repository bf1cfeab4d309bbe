// The job's picture: a well-formed SVG with the colour as a swatch, the can, and one bar per
// colorant whose length follows its amount; and the colour a reflectance curve shows.
#include "output/job_picture.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

#include "output/display_colour.h"
#include "output/xml_lint.h"
#include "support/file_bytes.h"
#include "support/temp_dir.h"

namespace {

using output_test::WellFormed;
using output_test::XPath;
using testing::HasSubstr;

JobSummary ThreeColorantJob() {
    JobSummary s;
    s.product = "Interior wall paint";
    s.subproduct = "Interior matt";
    s.colour_code = "ZT 240-4";
    s.colour_name = "Harbour <Blue> & \"Grey\"";  // markup in a name must not break the picture
    s.base_code = "D";
    s.base_name = "Deep base";
    s.can_name = "2.5 l";
    s.can_size = 2500;
    s.can_unit = "ml";
    s.base_fill = 0.88;
    s.amount_unit = "ml";
    s.colorants = {{2, "BK", "Black", 10.0, 0x1E1E1E},
                   {7, "PB", "Phthalo blue", 40.0, 0x8A3A10},
                   {1, "WH", "White", 20.0, std::nullopt}};
    s.total = 70.0;
    s.colour = 0x7A5A3C;
    return s;
}

class JobPictureTest : public ::testing::Test {
  protected:
    std::string Saved(const JobSummary& summary) {
        const std::string path = dir_.File("job.svg");
        testing_support::WriteFile(path, JobPictureSvg(summary));
        return path;
    }
    // XPath in double quotes: the expression is handed to xmllint in single ones.
    static std::string Rects(const std::string& title_start) {
        return "//*[local-name()=\"rect\"][starts-with(*[local-name()=\"title\"], \"" + title_start + "\")]";
    }
    static std::string Texts(const std::string& path) {
        return XPath(path, "//*[local-name()=\"text\"]/text()");
    }
    static std::string Rect(const std::string& title_start, const std::string& attribute) {
        return "string(" + Rects(title_start) + "/@" + attribute + ")";
    }
    testing_support::TempDir dir_;
};

TEST_F(JobPictureTest, HoldsOneBarPerColorantAsLongAsItsShareOfTheLargest) {
    const std::string path = Saved(ThreeColorantJob());
    ASSERT_TRUE(WellFormed(path));
    EXPECT_EQ(XPath(path, "count(" + Rects("colorant ") + ")"), "3");
    const int largest = std::stoi(XPath(path, Rect("colorant PB", "width")));
    EXPECT_GT(largest, 100);
    EXPECT_NEAR(std::stoi(XPath(path, Rect("colorant BK", "width"))), largest / 4.0, 0.5);
    EXPECT_NEAR(std::stoi(XPath(path, Rect("colorant WH", "width"))), largest / 2.0, 0.5);
    // Colorants are painted in their own colour, or a neutral grey when the table gives none.
    EXPECT_EQ(XPath(path, Rect("colorant PB", "fill")), "#103a8a");
    EXPECT_EQ(XPath(path, Rect("colorant WH", "fill")), "#d8d8d8");
    EXPECT_EQ(XPath(path, Rect("colorant BK", "height")), XPath(path, Rect("colorant PB", "height")));
}

TEST_F(JobPictureTest, ShowsTheColourTheCanAndTheAmounts) {
    const std::string path = Saved(ThreeColorantJob());
    ASSERT_TRUE(WellFormed(path));
    EXPECT_EQ(XPath(path, Rect("colour ZT 240-4", "fill")), "#3c5a7a");
    EXPECT_EQ(XPath(path, Rect("base Deep base", "fill")), "#3c5a7a");
    const std::string texts = Texts(path);
    // xmllint prints the texts as it read them, markup escaped again.
    for (const char* shown : {"ZT 240-4  Harbour &lt;Blue&gt; &amp; \"Grey\"", "2.5 l (2500 ml)",
                              "Phthalo blue", "40.000 ml", "Colorants (ml)", "70.000 ml"}) {
        EXPECT_THAT(texts, HasSubstr(shown));
    }
}

TEST_F(JobPictureTest, AJobWithoutColourDataOrColorantsStillDraws) {
    JobSummary s = ThreeColorantJob();
    s.colour.reset();
    s.colorants.clear();
    s.total = 0;
    const std::string path = Saved(s);
    ASSERT_TRUE(WellFormed(path));
    EXPECT_EQ(XPath(path, Rect("colour ZT 240-4", "fill")), "none");
    EXPECT_THAT(Texts(path), HasSubstr("no colour data"));
    EXPECT_EQ(XPath(path, "count(" + Rects("colorant ") + ")"), "0");
    EXPECT_EQ(JobPictureSizeOf(s).height, JobPictureSizeOf(ThreeColorantJob()).height - 3 * 26);
}

uint32_t Channel(uint32_t bgr, int shift) { return (bgr >> shift) & 0xFF; }

TEST(DisplayColourTest, AFlatCurveIsANeutralGreyOfItsLightness) {
    const struct {
        double reflectance;
        uint32_t grey;  // sRGB level of that lightness
    } cases[] = {{1.0, 255}, {0.5, 188}, {0.18, 118}, {0.02, 39}};
    for (const auto& c : cases) {
        double curve[HFormula::kReflectancePoints];
        std::fill(std::begin(curve), std::end(curve), c.reflectance);
        const std::optional<uint32_t> colour = ReflectanceDisplayColour(curve);
        ASSERT_TRUE(colour.has_value()) << c.reflectance;
        for (int shift : {0, 8, 16}) EXPECT_NEAR(Channel(*colour, shift), c.grey, 1) << c.reflectance;
    }
}

TEST(DisplayColourTest, ACurveTellsItsHueAndAnEmptyCurveTellsNothing) {
    // Reflecting the long waves only (600 to 700 nm) is a red; the short ones only, a blue.
    double red[HFormula::kReflectancePoints], blue[HFormula::kReflectancePoints];
    for (int band = 0; band < HFormula::kReflectancePoints; ++band) {
        red[band] = band >= 10 ? 0.8 : 0.05;
        blue[band] = band <= 4 ? 0.8 : 0.05;
    }
    const uint32_t r = *ReflectanceDisplayColour(red), b = *ReflectanceDisplayColour(blue);
    EXPECT_GT(Channel(r, 0), Channel(r, 8) + 60);
    EXPECT_GT(Channel(r, 0), Channel(r, 16) + 60);
    EXPECT_GT(Channel(b, 16), Channel(b, 0) + 60);
    EXPECT_GT(Channel(b, 16), Channel(b, 8) + 60);
    const double empty[HFormula::kReflectancePoints] = {};
    EXPECT_FALSE(ReflectanceDisplayColour(empty).has_value());
    EXPECT_FALSE(JobDisplayColour(HFormula()).has_value());
}

}  // namespace
