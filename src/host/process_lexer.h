#pragma once
// The command language of the program manager: words separated by blanks and tabs, a word in
// double quotes may hold separators (the quotes are dropped), ";" ends a word and is a token of
// its own, and the unquoted word "cd" (any case) is a keyword.
#include <string>
#include <utility>
#include <vector>

// Token kinds returned by CommandLexer::Next and CProcessMgr::LexCommand.
enum LEXER {
    kLexCd = 0,             // the word "cd", in any case, unquoted
    kLexWord = 1,           // any other word
    kLexSemicolon = 2,      // ";"
    kLexEnd = 3,            // end of the text
    kLexUnclosedQuote = 4,  // a quoted word without its closing quote: the text is malformed
};

class CommandLexer {
  public:
    explicit CommandLexer(std::string separators = " \t") : separators_(std::move(separators)) {}

    void Reset(const std::string& text);
    // Skips separators and reads the next token; `word` receives its text (";" for a semicolon,
    // "" at the end).
    LEXER Next(std::string* word);

  private:
    bool IsSeparator(char c) const { return separators_.find(c) != std::string::npos; }

    std::string separators_;
    std::string text_;
    size_t position_ = 0;
};

// Splits a parameter text into arguments: every token is one argument, ";" included. False when
// a quote is not closed.
bool SplitArguments(const std::string& text, std::vector<std::string>* args);

// `word` as it must be written in a parameter text to come back as one argument: in quotes when
// it is empty or holds a blank, a tab or ";".
std::string QuoteArgument(const std::string& word);
