/*
 * Tests message lookup and hardware error text against FakeMessageTable, an in-memory table with
 * padded keys. Zo_LookupMessage builds a key from a code and a program number, seeks it and reads
 * the STRING field. Zo_GetHwErrorString writes the code in hex of at least four digits, then
 * either a tab and the decimal code in brackets or a caller's prefix, then the text found, the
 * default, or " N." with a number. Other overloads split a code into group and number, or take the
 * code as text. The last test routes errno text through the notice handler.
 */
#include "common/zo_error_text.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <map>
#include <string>

#include "platform/notice.h"

namespace {

// A message table in memory: seeks the first key that starts with the given one, as the
// record store does on an index.
class FakeMessageTable : public Zo_MessageTable {
  public:
    explicit FakeMessageTable(std::map<std::string, std::string> records) : records_(std::move(records)) {}
    bool IsOpen() const override { return open_; }
    // The seek matches by prefix, as an index seek does, so " 4611" finds " 4611 0". Every key
    // sought is appended in brackets to sought_ so tests can check the exact keys built.
    bool SeekKey(const std::string& key) override {
        sought_ += "[" + key + "]";
        const auto it = records_.lower_bound(key);
        // lower_bound gives the first key not less than the sought one; it counts only if it
        // starts with the sought key, otherwise found_ goes back to end.
        found_ = it != records_.end() && it->first.compare(0, key.size(), key) == 0 ? it : records_.end();
        return found_ != records_.end();
    }
    // Only STRING has data, and only while the last seek found a record.
    std::string ReadField(const char* name) override {
        return std::string(name) == "STRING" && found_ != records_.end() ? found_->second : "";
    }

    // Public so tests can close the table and read the keys sought.
    bool open_ = true;
    std::string sought_;

  private:
    std::map<std::string, std::string> records_;
    // records_ is declared first, so its end() is valid here, and ReadField before any seek
    // returns empty.
    std::map<std::string, std::string>::const_iterator found_ = records_.end();
};

FakeMessageTable Messages() {
    // Keys are the code right-aligned in five characters, a space and the program number. The
    // padded "Head error" shows that the text is not trimmed, and the 200-character text checks
    // the length limits.
    return FakeMessageTable({{" 4608 0", "  Head error      "},
                             {" 4611 0", "Valve"},
                             {"28679 0", "Door open"},
                             {"32768 0", "Group 8000"},
                             {"33027 0", "Code 8103"},
                             {"  100 1", std::string(200, 'L')}});
}

TEST(ZoLookupMessage, KeysAndLimits) {
    FakeMessageTable table = Messages();
    // With no program number the key is the code alone, as sought_ shows below; with one, a space
    // and the number are added. Lookup cuts the text to 126 characters.
    EXPECT_EQ(Zo_LookupMessage(&table, 4611), "Valve");
    EXPECT_EQ(Zo_LookupMessage(&table, 100, 1), std::string(126, 'L'));
    EXPECT_EQ(Zo_LookupMessage(&table, 100, 2), "");
    EXPECT_EQ(table.sought_, "[ 4611][  100 1][  100 2]");
    // A null table, or one that reports not open, gives an empty string.
    EXPECT_EQ(Zo_LookupMessage(nullptr, 4611), "");
    table.open_ = false;
    EXPECT_EQ(Zo_LookupMessage(&table, 4611), "");
}

TEST(ZoGetHwErrorString, CodeWithNumberPrefixAndDefault) {
    FakeMessageTable table = Messages();
    const std::string long_default(100, 'D');
    // A non-zero number trims the text and appends " N." with the number right-aligned in four
    // places; a prefix, even an empty one, replaces the tab and bracketed code; a missing text
    // falls back to the default; and the text part is cut to 81 characters, as the code 100 and -1
    // rows show.
    struct Case {
        int32_t code;
        int number;
        const char* prefix;
        const char* default_text;
        std::string expected;
    } cases[] = {
        {4608, 0, nullptr, nullptr, "1200\t (4608)   Head error      "},
        {4608, 3, nullptr, nullptr, "1200\t (4608) Head error N.   3"},
        {4608, 3, " - ", nullptr, "1200 - Head error N.   3"},
        {4609, 0, nullptr, "Unknown", "1201\t (4609) Unknown"},
        {4609, 0, nullptr, nullptr, "1201\t (4609) "},
        {4609, 2, ":", nullptr, "1201: N.   2"},
        {100, 0, nullptr, nullptr, "0064\t (100) " + std::string(81, 'L')},  // the first of code 100
        {-1, 0, "", long_default.c_str(), "FFFFFFFF" + std::string(81, 'D')},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Zo_GetHwErrorString(c.code, c.number, &table, c.prefix, c.default_text), c.expected)
            << c.code;
    }
    // Without a table the default is used.
    EXPECT_STREQ(Zo_GetHwErrorString(4611, 0, nullptr, nullptr, "none"), "1203\t (4611) none");
}

TEST(ZoGetHwErrorString, SplitLooksUpTheGroup) {
    FakeMessageTable table = Messages();
    // With split on, 0x1203 is looked up under its group 0x1200 with 3 as the number; 0x7007 and
    // 0x8103 read their own text, and then group comes back -1 and number 0, as with split off.
    struct Case {
        bool split;
        int32_t code;
        int group;
        int number;
        std::string expected;
    } cases[] = {
        {true, 0x1203, 0x1200, 3, "1203\t (4611) Head error N.   3"},
        {true, 0x1200, 0x1200, 0, "1200\t (4608)   Head error      "},
        {true, 0x7007, -1, 0, "7007\t (28679) Door open"},
        {true, 0x8103, -1, 0, "8103\t (33027) Code 8103"},
        {false, 0x1203, -1, 0, "1203\t (4611) Valve"},
    };
    for (const Case& c : cases) {
        // Preset to 99 so the test sees that each call writes both outputs, even when there is no
        // group.
        int group = 99;
        int number = 99;
        EXPECT_EQ(Zo_GetHwErrorString(c.split, c.code, &table, nullptr, nullptr, &group, &number),
                  c.expected);
        EXPECT_EQ(group, c.group) << c.code;
        EXPECT_EQ(number, c.number) << c.code;
    }
    // Null group and number pointers are allowed, and the prefix again replaces the tab and
    // bracketed code.
    EXPECT_STREQ(Zo_GetHwErrorString(true, 0x1203, &table, "#", "x", nullptr, nullptr),
                 "1203#Head error N.   3");
}

TEST(ZoGetHwErrorString, CodeGivenAsText) {
    // The code text is read as a leading decimal number: "12abc" gives 12, shown as 000C and (12),
    // and a value too large is held at 2147483647 (7FFFFFFF). When it gives no non-zero number, as
    // with "E12", "0" or null, the code text itself appears in both places, empty for null. An
    // empty text falls back to the default.
    struct Case {
        const char* code;
        const char* prefix;
        const char* text;
        const char* default_text;
        std::string expected;
    } cases[] = {
        {"4608", nullptr, "Head", nullptr, "1200\t (4608) Head"},
        {"4608", "-", "Head", nullptr, "1200-Head"},
        {"12abc", nullptr, "", "Default", "000C\t (12) Default"},
        {"E12", nullptr, "Text", nullptr, "E12\t (E12) Text"},
        {"0", "/", "Text", nullptr, "0/Text"},
        {nullptr, nullptr, nullptr, nullptr, "\t () "},
        {"99999999999", nullptr, "Big", nullptr, "7FFFFFFF\t (2147483647) Big"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Zo_GetHwErrorString(c.code, c.prefix, c.text, c.default_text), c.expected)
            << (c.code ? c.code : "null");
    }
}

TEST(ZoGetHwErrorString, EachFormKeepsItsOwnBuffer) {
    // The pointer from the text form still holds its string after the numeric form is called.
    const char* first = Zo_GetHwErrorString("1", nullptr, "one", nullptr);
    const char* other_form = Zo_GetHwErrorString(2, 0, nullptr, nullptr, "two");
    EXPECT_STREQ(first, "0001\t (1) one");
    EXPECT_STREQ(other_form, "0002\t (2) two");
}

TEST(ZoGetLastErrorMessage, ShowsTheSystemText) {
    std::string seen;
    // Each notice is collected as title|text; the title seen here is test_common.
    platform::SetNoticeHandler(
        [&seen](const std::string& title, const std::string& text) { seen += title + "|" + text + ";"; });
    errno = ENOENT;
    Zo_GetLastErrorMessage(true);
    errno = 0;
    Zo_GetLastErrorMessage(true);  // nothing to show
    errno = 0;
    // With false nothing reaches the handler, while with true even errno 0 is shown, as "Success".
    Zo_GetLastErrorMessage(false);
    // Cleared because the handler holds a reference to a local that ends with this test.
    platform::SetNoticeHandler(nullptr);
    EXPECT_EQ(seen, "test_common|No such file or directory;test_common|Success;");
}

}  // namespace
