/*
 * Checks the two stages CProcessMgr uses to read a command text. LexCommand hands out one token
 * per call from the text given to SetCommandText. ParseCommand splits a whole command into program
 * file, parameters and working directory. A command is a program with arguments, optionally
 * preceded by "cd dir ;"; anything else is refused, and the outputs are left as they were.
 */
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "host/process_mgr.h"

namespace {

using Tokens = std::vector<std::pair<LEXER, std::string>>;

// The input text and every token expected from it, each as a kind and its text.
struct LexCase {
    const char* text;
    Tokens tokens;  // up to and including the end
};

void PrintTo(const LexCase& c, std::ostream* os) { *os << '[' << c.text << ']'; }

class LexCommandTest : public testing::TestWithParam<LexCase> {};

// Reading stops at the end or at an unclosed quote. The cap of 20 tokens keeps a lexer that never
// reaches the end from looping forever.
TEST_P(LexCommandTest, ReadsTokensInOrder) {
    CProcessMgr mgr;
    mgr.SetCommandText(GetParam().text);
    Tokens read;
    std::string word;
    LEXER kind;
    do {
        kind = mgr.LexCommand(&word);
        read.emplace_back(kind, word);
    } while (kind != kLexEnd && kind != kLexUnclosedQuote && read.size() < 20);
    EXPECT_EQ(read, GetParam().tokens);
    if (kind == kLexEnd) {
        EXPECT_EQ(mgr.LexCommand(&word), kLexEnd);  // the end stays the end
    }
}

// cd is recognised in any letter case, but only as a whole unquoted word, so quoted "cd" and cde
// are plain words. A quote groups only at the start of a word, which is why ab"cd ef" splits at
// the space and keeps its quotes. A closing quote ends a word even without a space. An open quote
// yields kLexUnclosedQuote carrying the rest of the text.
INSTANTIATE_TEST_SUITE_P(
    Commands, LexCommandTest,
    testing::Values(
        LexCase{"cd /tmp ; prog a b",
                {{kLexCd, "cd"},
                 {kLexWord, "/tmp"},
                 {kLexSemicolon, ";"},
                 {kLexWord, "prog"},
                 {kLexWord, "a"},
                 {kLexWord, "b"},
                 {kLexEnd, ""}}},
        LexCase{"CD\tx;y",
                {{kLexCd, "CD"}, {kLexWord, "x"}, {kLexSemicolon, ";"}, {kLexWord, "y"}, {kLexEnd, ""}}},
        LexCase{"cD", {{kLexCd, "cD"}, {kLexEnd, ""}}},
        LexCase{"\"a  b\"  c", {{kLexWord, "a  b"}, {kLexWord, "c"}, {kLexEnd, ""}}},
        LexCase{"\"cd\" cde", {{kLexWord, "cd"}, {kLexWord, "cde"}, {kLexEnd, ""}}},
        LexCase{"\"\"", {{kLexWord, ""}, {kLexEnd, ""}}},
        LexCase{"\"a;b\"x", {{kLexWord, "a;b"}, {kLexWord, "x"}, {kLexEnd, ""}}},
        LexCase{"ab\"cd ef\"", {{kLexWord, "ab\"cd"}, {kLexWord, "ef\""}, {kLexEnd, ""}}},
        LexCase{
            "a;;b",
            {{kLexWord, "a"}, {kLexSemicolon, ";"}, {kLexSemicolon, ";"}, {kLexWord, "b"}, {kLexEnd, ""}}},
        LexCase{" \t ", {{kLexEnd, ""}}}, LexCase{"", {{kLexEnd, ""}}},
        LexCase{"prog \"open end", {{kLexWord, "prog"}, {kLexUnclosedQuote, "open end"}}}));

struct ParseCase {
    const char* command;
    bool ok;
    const char* file;
    const char* params;
    const char* directory;
};

void PrintTo(const ParseCase& c, std::ostream* os) { *os << '[' << c.command << ']'; }

class ParseCommandTest : public testing::TestWithParam<ParseCase> {};

// The outputs start as "untouched" so a refusal can be seen to write nothing.
TEST_P(ParseCommandTest, SplitsOrRefuses) {
    const ParseCase& c = GetParam();
    CProcessMgr mgr;
    std::string file = "untouched";
    std::string params = "untouched";
    std::string directory = "untouched";
    ASSERT_EQ(mgr.ParseCommand(c.command, &file, &params, &directory), c.ok ? 1 : 0);
    EXPECT_EQ(file, c.ok ? c.file : "untouched");
    EXPECT_EQ(params, c.ok ? c.params : "untouched");
    EXPECT_EQ(directory, c.ok ? c.directory : "untouched");
}

// Parameters are rebuilt with single spaces between them. A word that is empty or holds a space or
// semicolon is quoted again, while a quoted cd comes back bare.
INSTANTIATE_TEST_SUITE_P(
    Accepted, ParseCommandTest,
    testing::Values(ParseCase{"cd /srv/tint ; dispense one two", true, "dispense", "one two", "/srv/tint"},
                    ParseCase{"prog", true, "prog", "", ""},
                    ParseCase{"\tprog\t a\t\tb ", true, "prog", "a b", ""},
                    ParseCase{"Cd x;y", true, "y", "", "x"},
                    ParseCase{"cd \"C:\\Program Files\\Tint\" ; \"my viewer\" \"a b\" c", true, "my viewer",
                              "\"a b\" c", "C:\\Program Files\\Tint"},
                    ParseCase{"prog \"\" x \"a;b\" \"cd\"", true, "prog", "\"\" x \"a;b\" cd", ""}));

// Refused shapes include: cd without ';', cd with no directory or no program, a second cd, a ';'
// or a cd among the arguments, an empty quoted program, and any unclosed quote.
INSTANTIATE_TEST_SUITE_P(
    Refused, ParseCommandTest,
    testing::Values(ParseCase{"cd /srv/tint dispense one two", false, "", "", ""},
                    ParseCase{"", false, "", "", ""}, ParseCase{"   ", false, "", "", ""},
                    ParseCase{"\"\" a", false, "", "", ""}, ParseCase{"cd", false, "", "", ""},
                    ParseCase{"cd x", false, "", "", ""}, ParseCase{"cd ; prog", false, "", "", ""},
                    ParseCase{"cd x ;", false, "", "", ""}, ParseCase{"cd x ; ;", false, "", "", ""},
                    ParseCase{"cd x ; cd y ; prog", false, "", "", ""},
                    ParseCase{"prog cd x", false, "", "", ""}, ParseCase{"prog a ; b", false, "", "", ""},
                    ParseCase{"; prog", false, "", "", ""}, ParseCase{"\"prog", false, "", "", ""},
                    ParseCase{"prog \"open", false, "", "", ""},
                    ParseCase{"cd \"open ; prog", false, "", "", ""}));

// Null output pointers are skipped, so a caller can ask for the file alone.
TEST(ParseCommand, SkipsOutputsTheCallerDoesNotWant) {
    CProcessMgr mgr;
    std::string file;
    EXPECT_EQ(mgr.ParseCommand("cd /tmp ; prog a", &file, nullptr, nullptr), 1);
    EXPECT_EQ(file, "prog");
}

}  // namespace
