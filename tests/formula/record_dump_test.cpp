/*
 * Pins the text that Zo_BaseAndCan, Zo_Can and Zo_Substrate produce when dumped to standard output
 * and onto a platform::Canvas. RecordingCanvas keeps each DrawText call, so line texts, positions,
 * colour and font face can be compared. SvgCanvas turns the same calls into an SVG document, and
 * its escaping and colour byte order are checked. Console dumps are compared byte for byte,
 * including under a decimal-comma locale.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "formula/decimal_comma_locale.h"
#include "formula/zo_base_and_can.h"
#include "formula/zo_substrate.h"
#include "platform/svg_canvas.h"

namespace {

// Remembers what was drawn, to compare with the printed dump.
class RecordingCanvas : public platform::Canvas {
  public:
    struct Item {
        int x, y;
        std::string text;
        uint32_t colour;
        std::string face;
    };
    void DrawText(int x, int y, std::string_view text, uint32_t colour, const platform::Font* font) override {
        // A null font is recorded with an empty face.
        items.push_back({x, y, std::string(text), colour, font != nullptr ? font->face : ""});
    }
    // Without a font a line is 10 units high; with one, the font height is the line step.
    int LineHeight(const platform::Font* font) const override { return font != nullptr ? font->height : 10; }
    std::vector<Item> items;
};

Zo_BaseAndCan SampleBaseAndCan() {
    Zo_BaseAndCan bc;
    bc.BasId = 3;
    bc.BaseDescr = "Deep";
    bc.BaseCode = "B3";
    bc.Spec_W = 1300;
    bc.Fill_Q = 950;
    bc.Fill_W = 1235.5;
    bc.Fill_QC = 900;
    bc.BaseFrm = "1,0.5";
    bc.BaseFrmId = 3;
    bc.BaseWeightMode = 1;
    bc.CanId = 7;
    bc.CanDescr = "2.5 L";
    bc.Nom_Q = 2500;
    bc.H_min = 10;
    bc.H_max = 30;
    return bc;
}

// SampleBaseAndCan never sets Fill_WC or CanWeight, so both print as 0, and doubles print with six
// decimals.
const char kBaseAndCanDump[] =
    "\nBase id 3, BaseDescr Deep , BaseCode B3 "
    "\nSpec_w 1300.000000,Fill_q 950.000000, Fill_w 1235.500000"
    "\nFill_qc 900.000000, Fill_wc 0.000000 "
    "\nFrm id 3 \"1,0.5\", W (3)\n"
    "\nCanid: 7, CanDescr: 2.5 L"
    "\nNom_q: 2500.000000, CanWeight: 0; - H_min/max:  10 30\n";

TEST(RecordDumpTest, ConsoleDumpOfBaseAndCan) {
    testing::internal::CaptureStdout();
    SampleBaseAndCan().CDump();
    EXPECT_EQ(testing::internal::GetCapturedStdout(), kBaseAndCanDump);
}

// The expected text is the same as in the default locale, so a comma in place of a decimal point
// fails here.
TEST(RecordDumpTest, ConsoleDumpIgnoresTheProcessLocale) {
    formula_test::DecimalCommaLocale locale;
    if (!locale.active()) GTEST_SKIP() << "no locale with a decimal comma can be had";
    testing::internal::CaptureStdout();
    SampleBaseAndCan().CDump();
    EXPECT_EQ(testing::internal::GetCapturedStdout(), kBaseAndCanDump);
}

TEST(RecordDumpTest, ConsoleDumpOfSubstrate) {
    Zo_Substrate s;
    s.SetID(4);
    double curve[16];
    for (int i = 0; i < 16; ++i) curve[i] = i * 0.5;
    s.SetCustomBackColor("ivory", curve);
    testing::internal::CaptureStdout();
    s.CDump();
    // The reflectance part is built with std::to_string, which also gives six decimals, and each
    // value is followed by ", ".
    std::string expected =
        "\nSubstrateID: 4\nHas Custom Color: 1\n\tCustom Color Name: ivory\n\t\n\tCustom Color Reflect: ";
    for (int i = 0; i < 16; ++i) expected += std::to_string(i * 0.5) + ", ";
    expected += "\n";
    EXPECT_EQ(testing::internal::GetCapturedStdout(), expected);
}

TEST(RecordDumpTest, CanvasDumpDrawsTheLinesTopLeftInDarkBlue) {
    RecordingCanvas canvas;
    platform::Font font{"Courier", 16};
    SampleBaseAndCan().Dump(&canvas, &font);
    std::vector<std::string> lines;
    for (const auto& item : canvas.items) {
        EXPECT_EQ(item.x, 0);
        EXPECT_EQ(item.colour, 0xC00000u);
        EXPECT_EQ(item.face, "Courier");
        lines.push_back(item.text);
    }
    // The canvas form prints the ids without the colons and the base line without its last blank.
    const std::vector<std::string> expected = {"Base id 3, BaseDescr Deep , BaseCode B3",
                                               "Spec_w 1300.000000,Fill_q 950.000000, Fill_w 1235.500000",
                                               "Fill_qc 900.000000, Fill_wc 0.000000 ",
                                               "Frm id 3 \"1,0.5\", W (3)",
                                               "Canid 7, CanDescr 2.5 L",
                                               "Nom_q: 2500.000000, CanWeight: 0; - H_min/max:  10 30"};
    EXPECT_EQ(lines, expected);
    // With a line height of 16 the base lines land at 16, 32, 48 and 64. The empty line takes 80
    // and the can starts at 96, for six drawn items in all.
    ASSERT_EQ(canvas.items.size(), 6u);
    EXPECT_EQ(canvas.items[0].y, 16);  // the leading newline leaves the first line empty
    EXPECT_EQ(canvas.items[4].y, 96);  // an empty line between base and can
}

TEST(RecordDumpTest, SvgPictureOfADump) {
    platform::SvgCanvas canvas(640, 200);
    Zo_Can can;
    can.CanId = 7;
    // The raw 0xE9 bytes must come out as numeric character references, and <, > and & as
    // entities.
    can.CanDescr = "Eimer <5 L> & \xE9t\xE9";  // Latin-1 bytes
    can.Dump(&canvas);
    const std::string svg = canvas.Document();
    EXPECT_EQ(svg.rfind("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<svg ", 0), 0u);
    EXPECT_NE(svg.find("width=\"640\" height=\"200\""), std::string::npos);
    EXPECT_NE(svg.find(">Canid 7, CanDescr Eimer &lt;5 L&gt; &amp; &#xE9;t&#xE9;</text>"), std::string::npos);
    EXPECT_NE(svg.find("fill=\"#0000c0\""), std::string::npos);  // 0xC00000 is blue
    EXPECT_EQ(std::count(svg.begin(), svg.end(), '\n'), 5);      // prolog, svg, two texts, end
    EXPECT_TRUE(svg.ends_with("</svg>\n"));
}

TEST(RecordDumpTest, SvgEscapesWhatXmlCannotCarry) {
    platform::SvgCanvas canvas(10, 10);
    platform::Font font{"A\"B", 12};
    // The length is given because the string holds a 0x01 byte. XML cannot carry that byte, so it
    // becomes '?', while the tab is kept as a character reference.
    canvas.DrawText(1, 2, std::string("x\x01y\tz", 5), 0x0000FF, &font);
    const std::string svg = canvas.Document();
    EXPECT_NE(svg.find("font-family=\"A&quot;B\""), std::string::npos);
    EXPECT_NE(svg.find(">x?y&#9;z</text>"), std::string::npos);
    // The lowest colour byte is written as red, so 0x0000FF comes out as #ff0000.
    EXPECT_NE(svg.find("fill=\"#ff0000\""), std::string::npos);
}

}  // namespace
