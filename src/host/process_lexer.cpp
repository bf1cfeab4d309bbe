/*
 * Tokenises command text left to right with one cursor: Reset starts a text, and each Next call
 * skips separators and consumes one token. SplitArguments runs a fresh lexer to the end, and
 * QuoteArgument writes one word so that it comes back as one token.
 */
#include "host/process_lexer.h"

#include "platform/ascii_case.h"

namespace {

bool IsCdKeyword(const std::string& word) { return platform::EqualsIgnoringCase(word, "cd"); }

}  // namespace

void CommandLexer::Reset(const std::string& text) {
    text_ = text;
    position_ = 0;
}

LEXER CommandLexer::Next(std::string* word) {
    // Clearing first is what leaves the word "" when kLexEnd is returned.
    word->clear();
    while (position_ < text_.size() && IsSeparator(text_[position_])) ++position_;
    if (position_ >= text_.size()) return kLexEnd;
    // Unquoted words also stop at ";", so "a;b" gives a, ";" and b.
    if (text_[position_] == ';') {
        ++position_;
        *word = ";";
        return kLexSemicolon;
    }
    // Only a leading quote starts a quoted word, and such a word is never kLexCd, so "\"cd\"" is a
    // plain word.
    if (text_[position_] == '"') {
        size_t close = text_.find('"', position_ + 1);
        // The rest of the text becomes the word and the cursor moves to the end, so the next call
        // returns kLexEnd.
        if (close == std::string::npos) {
            *word = text_.substr(position_ + 1);
            position_ = text_.size();
            return kLexUnclosedQuote;
        }
        *word = text_.substr(position_ + 1, close - position_ - 1);
        position_ = close + 1;
        return kLexWord;
    }
    // A quote inside a word is kept as an ordinary character: a"b c" gives a"b and c".
    size_t start = position_;
    while (position_ < text_.size() && !IsSeparator(text_[position_]) && text_[position_] != ';') ++position_;
    *word = text_.substr(start, position_ - start);
    return IsCdKeyword(*word) ? kLexCd : kLexWord;
}

// Tokens are appended to whatever args already holds, and tokens read before an unclosed quote
// stay there when false is returned.
bool SplitArguments(const std::string& text, std::vector<std::string>* args) {
    CommandLexer lexer;
    lexer.Reset(text);
    std::string word;
    for (;;) {
        switch (lexer.Next(&word)) {
            case kLexEnd:
                return true;
            case kLexUnclosedQuote:
                return false;
            default:
                args->push_back(word);
        }
    }
}

std::string QuoteArgument(const std::string& word) {
    // An empty word is quoted so that it still yields one token: "" becomes a pair of quotes.
    if (!word.empty() && word.find_first_of(" \t;") == std::string::npos) return word;
    return "\"" + word + "\"";
}
