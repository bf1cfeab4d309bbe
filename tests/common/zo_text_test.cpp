/*
 * Tests the string helpers: trimming a set of characters from one or both ends, deleting a span,
 * the blank test, splitting on a separator, and Zo_StringList, which stores trimmed copies.
 * Routines that take a string pointer work in place and accept null. Under ZO_ACP 932 trim and
 * delete treat a Shift-JIS character as one unit, so its 0x5C trail byte is never taken as a
 * backslash; under 1252 every byte stands alone.
 */
#include "common/zo_text.h"

#include <gtest/gtest.h>

#include "common/zo_string_list.h"
#include "support/scoped_env.h"

namespace {

using testing_support::ScopedEnv;

using Routine = void (*)(std::string*, const char*);

TEST(ZoStringTrim, RemovesSetCharactersFromTheChosenEnds) {
    // An empty or null set trims nothing, and a text made only of set characters trims to empty.
    struct Case {
        Routine routine;
        const char* text;
        const char* set;
        const char* expected;
    } cases[] = {
        {Zo_StringTrim, "  ab c \t", " \t", "ab c"},
        {Zo_StringLtrim, "xxaxx", "x", "axx"},
        {Zo_StringRtrim, "xxaxx", "x", "xxa"},
        {Zo_StringTrim, "xyyx", "xy", ""},
        {Zo_StringTrim, " a ", "", " a "},
        {Zo_StringTrim, " a ", nullptr, " a "},
        {Zo_StringRtrim, "", " ", ""},
        {Zo_StringLtrim, "abc", "z", "abc"},
    };
    for (const Case& c : cases) {
        std::string text = c.text;
        c.routine(&text, c.set);
        EXPECT_EQ(text, c.expected) << "[" << c.text << "]";
        c.routine(nullptr, c.set);  // a null text is fine
    }
}

TEST(ZoStringTrim, StepsOverDoubleByteCharacters) {
    ScopedEnv shift_jis("ZO_ACP", "932");
    // 0x95 0x5C is one Shift-JIS character whose second byte is a backslash.
    std::string text = "C:\\\x95\x5C";
    // The last character is the double-byte one, so nothing is trimmed; under 1252 the same 0x5C
    // is a lone backslash and goes.
    Zo_StringRtrim(&text, "\\");
    EXPECT_EQ(text, "C:\\\x95\x5C");
    ScopedEnv western("ZO_ACP", "1252");
    Zo_StringRtrim(&text, "\\");
    EXPECT_EQ(text, "C:\\\x95");
}

TEST(ZoStringDelete, OnlyInsideTheText) {
    // A count past the end deletes to the end; a position below 0 or at or past the length, or a
    // count of zero or less, leaves the text unchanged.
    struct Case {
        int position;
        int n;
        const char* expected;
    } cases[] = {{1, 2, "ADEF"},    {0, 1, "BCDEF"},  {4, 10, "ABCD"},  {6, 1, "ABCDEF"},
                 {-1, 1, "ABCDEF"}, {2, 0, "ABCDEF"}, {2, -3, "ABCDEF"}};
    for (const Case& c : cases) {
        std::string text = "ABCDEF";
        Zo_StringDelete(&text, c.position, c.n);
        EXPECT_EQ(text, c.expected) << c.position << "," << c.n;
    }
    Zo_StringDelete(nullptr, 0, 1);
}

TEST(ZoStringDelete, RemovesDoubleByteCharactersWhole) {
    // 0x95 0x5C is one Shift-JIS character; in code page 1252 it is two.
    struct Case {
        const char* code_page;
        int position;
        int n;
        const char* expected;
    } cases[] = {
        {"932", 0, 2, "B"},
        {"932", 2, 1, "AB"},
        {"932", 1, 1, "AB"},
        {"932", 3, 5, "A\x95\x5C"},
        {"1252", 0, 2,
         "\x5C"
         "B"},
        {"1252", 2, 1,
         "A\x95"
         "B"},
    };
    for (const Case& c : cases) {
        ScopedEnv code_page("ZO_ACP", c.code_page);
        std::string text =
            "A\x95\x5C"
            "B";
        Zo_StringDelete(&text, c.position, c.n);
        EXPECT_EQ(text, c.expected) << c.code_page << ": " << c.position << "," << c.n;
    }
}

TEST(ZoStringEmpty, NullEmptyOrBlanks) {
    // Only spaces count as blank, so a tab makes the text non-empty; null is empty.
    EXPECT_EQ(Zo_StringEmpty(nullptr), 1);
    EXPECT_EQ(Zo_StringEmpty(""), 1);
    EXPECT_EQ(Zo_StringEmpty("   "), 1);
    EXPECT_EQ(Zo_StringEmpty("  x "), 0);
    EXPECT_EQ(Zo_StringEmpty("\t"), 0);
}

TEST(ZoStringParse, CountsAndPicksItems) {
    // A trailing separator adds no item, but a leading or doubled one adds an empty item: "a,b,"
    // has 2, "," has 1 and ",a" has 2. Items are numbered from 0, and GetItem returns false for -1
    // or a number at or past the count.
    struct Case {
        const char* text;
        int count;
        const char* items;  // the items joined by "|"
    } cases[] = {
        {"a,b,c", 3, "a|b|c"}, {"a,b,", 2, "a|b"}, {"abc", 1, "abc"},   {"", 0, ""},
        {",", 1, ""},          {",a", 2, "|a"},    {"a,,b", 3, "a||b"}, {nullptr, 0, ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Zo_StringParse_GetNum(c.text, ','), c.count) << (c.text ? c.text : "null");
        std::string joined;
        std::string item;
        for (int i = 0; Zo_StringParse_GetItem(&item, c.text, i, ','); ++i) joined += (i ? "|" : "") + item;
        EXPECT_EQ(joined, c.items) << (c.text ? c.text : "null");
        EXPECT_FALSE(Zo_StringParse_GetItem(&item, c.text, -1, ','));
        EXPECT_FALSE(Zo_StringParse_GetItem(&item, c.text, c.count, ','));
    }
    // A null output is allowed, and the call still reports that item 1 exists.
    EXPECT_TRUE(Zo_StringParse_GetItem(nullptr, "a;b", 1, ';'));
}

TEST(ZoStringList, StoresTrimmedCopiesAndGrowsBy32) {
    // The first flag trims the left end and the second the right, with tabs and newlines trimmed
    // too; a null text is stored as empty.
    Zo_StringList list;
    EXPECT_EQ(list.append("  both  ", true, true), 1);
    EXPECT_EQ(list.append("  left  ", true, false), 1);
    EXPECT_EQ(list.append("\tright\n", false, true), 1);
    EXPECT_EQ(list.append(nullptr, true, true), 1);
    EXPECT_EQ(list[0], "both");
    EXPECT_EQ(list[1], "left  ");
    EXPECT_EQ(list[2], "\tright");
    EXPECT_EQ(list[3], "");
    // Positions past the end, or negative, read as empty.
    EXPECT_EQ(list[4], "");
    EXPECT_EQ(list[-1], "");
    // Four items plus 29 make 33, one past the first block of 32, so capacity is 64.
    for (int i = 0; i < 29; ++i) list.append("x", false, false);
    EXPECT_EQ(list.n(), 33);
    EXPECT_EQ(list.capacity(), 64);
    list.clear();
    EXPECT_EQ(list.n(), 0);
    EXPECT_EQ(list.capacity(), 0);
}

}  // namespace
