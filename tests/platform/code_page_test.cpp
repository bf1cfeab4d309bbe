/*
 * Tests the code page layer. The ANSI and OEM pages default to 1252 and 850 and can be overridden
 * through ZO_ACP and ZO_OEMCP. Conversion between pages leaves bytes alone when they have no
 * counterpart, and lead bytes are reported only for double-byte pages. Each case sets or clears
 * its variables through a ScopedEnv that lives only for that case.
 */
#include "platform/code_page.h"

#include <gtest/gtest.h>

#include "support/scoped_env.h"

namespace {

using testing_support::ScopedEnv;

TEST(CodePage, DefaultsAndOverrides) {
    struct Case {
        std::optional<std::string> acp;
        std::optional<std::string> oemcp;
        unsigned ansi;
        unsigned oem;
    } cases[] = {
        {std::nullopt, std::nullopt, 1252, 850},
        {"1251", "866", 1251, 866},
        {"", "", 1252, 850},
        {"12x", "-5", 1252, 850},
    };
    // An empty, non-numeric or negative value is treated like an unset variable, so the 1252/850
    // defaults apply.
    for (const Case& c : cases) {
        ScopedEnv acp("ZO_ACP", c.acp);
        ScopedEnv oem("ZO_OEMCP", c.oemcp);
        EXPECT_EQ(platform::AnsiCodePage(), c.ansi);
        EXPECT_EQ(platform::OemCodePage(), c.oem);
    }
}

TEST(CodePage, OemAndAnsiConvertBothWays) {
    // Clearing both variables pins the defaults, so OemToAnsi converts from 850 to 1252 whatever
    // environment the tests run in.
    ScopedEnv acp("ZO_ACP", std::nullopt);
    ScopedEnv oem("ZO_OEMCP", std::nullopt);
    // e-acute and u-umlaut: 0x82 0x81 in CP850, 0xE9 0xFC in CP1252.
    EXPECT_EQ(platform::OemToAnsi("Caf\x82 M\x81ller"), "Caf\xE9 M\xFCller");
    EXPECT_EQ(platform::AnsiToOem("Caf\xE9 M\xFCller"), "Caf\x82 M\x81ller");
    EXPECT_EQ(platform::OemToAnsi(""), "");
    EXPECT_EQ(platform::OemToAnsi(std::string(1000, 'a')), std::string(1000, 'a'));
}

TEST(CodePage, UnconvertibleBytesStayAsTheyAre) {
    // CP850's box-drawing 0xB3 has no CP1252 counterpart; 0x81 is undefined in CP1252.
    EXPECT_EQ(platform::ConvertCodePage("a\xB3"
                                        "b",
                                        850, 1252),
              "a\xB3"
              "b");
    EXPECT_EQ(platform::ConvertCodePage("a\x81"
                                        "b",
                                        1252, 850),
              "a\x81"
              "b");
    // Converting to 65001 turns the single byte e-acute into its two-byte UTF-8 form.
    EXPECT_EQ(platform::ConvertCodePage("\xE9", 1252, 65001), "\xC3\xA9");
    EXPECT_EQ(platform::ConvertCodePage("x\xE9", 1252, 99999), "x\xE9");  // unknown page: unchanged
}

TEST(CodePage, LeadBytesOnlyInDoubleBytePages) {
    EXPECT_TRUE(platform::IsLeadByte(932, 0x83));
    EXPECT_FALSE(platform::IsLeadByte(932, 0xA5));  // half-width katakana stand alone
    EXPECT_TRUE(platform::IsLeadByte(936, 0xFE));
    EXPECT_FALSE(platform::IsLeadByte(936, 0x5C));
    EXPECT_FALSE(platform::IsLeadByte(1252, 0x83));
}

}  // namespace
