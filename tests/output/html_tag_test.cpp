/*
 * Tests the two tag helpers, Zo_htmltag and Zo_CHtmlTag. Each can turn an opening tag into its
 * closing tag, build a one-line element, or act as an object that writes its opening text when
 * made and its closing tag when destroyed. Zo_htmltag ends lines with CR LF and Zo_CHtmlTag with
 * LF alone. Written captures a stream in memory so the order of the closing tags can be compared
 * literally.
 */
#include "output/html_tag.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace {

// What `write` puts on a stream.
template <typename Write>
std::string Written(Write write) {
    char* buffer = nullptr;
    size_t size = 0;
    // open_memstream sets buffer and size only on fflush or fclose, so the text is taken after
    // fclose and the malloc'd buffer is freed here.
    std::FILE* stream = open_memstream(&buffer, &size);
    write(stream);
    std::fclose(stream);
    std::string text(buffer, size);
    std::free(buffer);
    return text;
}

TEST(HtmlTag, ClosingTagTakesTheNameUpToABlankOrTheEnd) {
    const struct {
        const char* tag;
        const char* closing;  // "" when the text is no tag
    } cases[] = {
        {"<FORMULA>", "</FORMULA>"},
        {"<CAN id=\"1\" descr=\"x\">", "</CAN>"},
        {"<CM_INF>\r\n", "</CM_INF>"},
        {"<A>", "</A>"},
        {"FORMULA>", ""},
        {"<FORMULA", ""},
        {"<>", ""},
        {"< X>", ""},
        {"", ""},
    };
    for (const auto& c : cases) {
        // Seeded with "stale" so that the non-tag cases prove the out-parameter is emptied rather
        // than left as it was.
        std::string out = "stale";
        // The name runs from after "<" to the first blank or ">", so "<CAN id=...>" gives
        // "</CAN>"; "< X>" has an empty name and gives nothing.
        EXPECT_EQ(Zo_htmltag::closingtag(c.tag, out), *c.closing != 0) << c.tag;
        EXPECT_EQ(out, c.closing) << c.tag;
        std::string cOut = "stale";
        EXPECT_EQ(Zo_CHtmlTag::ClosingTag(c.tag, cOut), *c.closing != 0 ? 1 : 0) << c.tag;
        EXPECT_EQ(cOut, c.closing) << c.tag;
    }
}

TEST(HtmlTag, ElementLinesEndAsTheirStreamsDo) {
    // An empty content still yields an opening and a closing tag.
    EXPECT_EQ(Zo_htmltag::str("<CLR>", "(#5)(RED)"), "<CLR>(#5)(RED)</CLR>\r\n");
    EXPECT_EQ(Zo_htmltag::str("<CAN id=\"2\">", ""), "<CAN id=\"2\"></CAN>\r\n");
    EXPECT_EQ(Zo_CHtmlTag::Str("<CLR>", "(#5)(RED)"), "<CLR>(#5)(RED)</CLR>\n");
}

TEST(HtmlTag, ObjectsOpenOnMakingAndCloseOnEnding) {
    EXPECT_EQ(Written([](std::FILE* f) {
                  // inner is destroyed before outer, so </DIS> comes before </FORMULA>. The
                  // opening text is written as given, and each closing tag adds its own line end.
                  Zo_htmltag outer(f, "<FORMULA>\r\n");
                  Zo_htmltag inner(f, "<DIS id=\"1\">");
                  std::fputs("x", f);
              }),
              "<FORMULA>\r\n<DIS id=\"1\">x</DIS>\r\n</FORMULA>\r\n");
    EXPECT_EQ(Written([](std::FILE* f) {
                  Zo_CHtmlTag outer(f, "<LEVELS>\n");
                  std::fputs(Zo_CHtmlTag::Str("<L>", "3").c_str(), f);
              }),
              "<LEVELS>\n<L>3</L>\n</LEVELS>\n");
    // A text that is no tag is written as given and closed by nothing.
    EXPECT_EQ(Written([](std::FILE* f) { Zo_htmltag text(f, "plain"); }), "plain");
}

}  // namespace
