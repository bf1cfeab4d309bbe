/*
 * Checks two text helpers for XML output. Zo_TranslateStringForXml turns the five markup
 * characters into hexadecimal character references and the forbidden control bytes into blanks,
 * and it does this for both a std::string and a C string. zo_GetXMLCharSet picks the declared
 * character set from the ZO_ACP environment value.
 */
#include "output/xml_text.h"

#include <gtest/gtest.h>

#include "support/scoped_env.h"

namespace {

using testing_support::ScopedEnv;

TEST(XmlText, EscapesMarkupCharactersAndCopiesEveryOtherByte) {
    const struct {
        std::string text;
        std::string escaped;
    } cases[] = {
        {"A&B <\"x\"> 'y'", "A&#x26;B &#x3c;&#x22;x&#x22;&#x3e; &#x27;y&#x27;"},
        {"", ""},
        {"plain 12,0.5", "plain 12,0.5"},
        {"&&", "&#x26;&#x26;"},
        {"caf\xE9 \x80\xFF", "caf\xE9 \x80\xFF"},      // code-page bytes pass unchanged
        {"\x83\x3c\x83\x3e", "\x83&#x3c;\x83&#x3e;"},  // so do double-byte lead bytes
        {"already &#x26;", "already &#x26;#x26;"},     // escaping is not idempotent
        {"a]]>b", "a]]&#x3e;b"},                       // no CDATA end survives
        // Control bytes XML forbids become blanks; tab, line feed and carriage return stay.
        {"n\x01u\x1F\x7F", "n u \x7F"},
        {"\x08\x0B\x0C|\t\n\r|", "   |\t\n\r|"},
    };
    for (const auto& c : cases) {
        // The output starts out non-empty, so a case passes only if the function leaves exactly
        // the escaped text in it and does not append to what was there.
        std::string out = "stale";
        EXPECT_EQ(Zo_TranslateStringForXml(c.text, out), c.escaped) << c.text;
        EXPECT_EQ(out, c.escaped);
        std::string fromChars = "stale";
        // The C-string overload must give the same result as the std::string one for every case.
        EXPECT_EQ(Zo_TranslateStringForXml(c.text.c_str(), fromChars), c.escaped) << c.text;
    }
    std::string out = "stale";
    // A null pointer gives an empty result. Only the return value is checked here, not what is
    // left in out.
    EXPECT_EQ(Zo_TranslateStringForXml(static_cast<const char*>(nullptr), out), "");
}

TEST(XmlText, CharSetFollowsTheAnsiCodePage) {
    const struct {
        const char* codePage;
        const char* charSet;
    } cases[] = {
        {"874", "iso-8859-11"},   {"932", "shift-jis"},     {"936", "gb2312"},
        {"949", "euc-kr"},        {"950", "big5"},          {"1200", "unicode"},
        {"1250", "windows-1250"}, {"1251", "windows-1251"}, {"1252", "windows-1252"},
        {"1253", "windows-1253"}, {"1254", "windows-1254"}, {"1255", "windows-1255"},
        {"1256", "windows-1256"}, {"1257", "windows-1257"}, {"1258", "windows-1252"},
        {"437", "windows-1252"},  {"65001", "utf-8"},
    };
    for (const auto& c : cases) {
        // ZO_ACP is set to one code page for each pass of the loop.
        ScopedEnv acp("ZO_ACP", c.codePage);
        std::string out = "stale";
        zo_GetXMLCharSet(out);
        EXPECT_EQ(out, c.charSet) << "code page " << c.codePage;
    }
    // With ZO_ACP unset, the set falls back to windows-1252, the same name given above for the
    // unlisted 437 and for 1258.
    ScopedEnv unset("ZO_ACP", std::nullopt);
    std::string out;
    zo_GetXMLCharSet(out);
    EXPECT_EQ(out, "windows-1252");
}

}  // namespace
