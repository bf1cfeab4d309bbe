/*
 * Turns expression text into tokens one at a time. Each Next call skips blanks, records the start
 * offset and picks a token kind from the first character and the one after it. Numbers, dot words
 * such as .T. and .AND., and quoted strings each have their own scanner, which moves pos_ past
 * what it consumes. Errors come back as kError tokens carrying a message rather than stopping the
 * lexer, and at the end of the text Next keeps returning kEnd.
 */
#include "store/expr/expression_lexer.h"

namespace store::expr {
namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_'; }
char Upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

Token Make(TokenKind kind, size_t position) {
    Token token;
    token.kind = kind;
    token.position = position;
    return token;
}

Token MakeOp(Op op, size_t position) {
    Token token = Make(TokenKind::kOperator, position);
    token.op = op;
    return token;
}

Token MakeError(std::string text, size_t position) {
    Token token = Make(TokenKind::kError, position);
    token.text = std::move(text);
    return token;
}

}  // namespace

Token Lexer::Next() {
    while (pos_ < text_.size() &&
           (text_[pos_] == ' ' || text_[pos_] == '\t' || text_[pos_] == '\r' || text_[pos_] == '\n')) {
        ++pos_;
    }
    const size_t start = pos_;
    if (pos_ >= text_.size()) return Make(TokenKind::kEnd, start);
    const char c = text_[pos_];
    const char next = pos_ + 1 < text_.size() ? text_[pos_ + 1] : '\0';
    // A dot starts a number only when a digit follows, so ".5" is a number while ".T." goes to
    // DotWord.
    if (IsDigit(c) || (c == '.' && IsDigit(next))) return Number(start);
    if (c == '.') return DotWord(start);
    if (IsLetter(c)) {
        while (pos_ < text_.size() && (IsLetter(text_[pos_]) || IsDigit(text_[pos_]))) ++pos_;
        Token token = Make(TokenKind::kIdentifier, start);
        token.text = std::string(text_.substr(start, pos_ - start));
        return token;
    }
    if (c == '"' || c == '\'') return Quoted(start, c);
    // Square brackets delimit strings too, and the text runs to the first ']' with no escapes.
    if (c == '[') return Quoted(start, ']');
    // Checked before the operator table, where "-" would otherwise match first and leave ">" to be
    // read as greater-than.
    if (text_.substr(pos_, 2) == "->") {
        pos_ += 2;
        return Make(TokenKind::kArrow, start);
    }
    switch (c) {
        case '(':
            ++pos_;
            return Make(TokenKind::kLeftParen, start);
        case ')':
            ++pos_;
            return Make(TokenKind::kRightParen, start);
        case ',':
            ++pos_;
            return Make(TokenKind::kComma, start);
    }
    // Longer spellings first, so "<=" is not read as "<" followed by "=".
    static const struct {
        std::string_view spelling;
        Op op;
    } kOperators[] = {
        {"**", Op::kPow},          {"==", Op::kExactEqual}, {"<=", Op::kLessEqual}, {"<>", Op::kNotEqual},
        {">=", Op::kGreaterEqual}, {"!=", Op::kNotEqual},   {"+", Op::kAdd},        {"-", Op::kSub},
        {"*", Op::kMul},           {"/", Op::kDiv},         {"%", Op::kMod},        {"^", Op::kPow},
        {"=", Op::kEqual},         {"<", Op::kLess},        {">", Op::kGreater},    {"#", Op::kNotEqual},
        {"$", Op::kContains},      {"!", Op::kNot},
    };
    // The first match in table order wins. Each two-character spelling comes before its
    // one-character prefix, so "**" becomes kPow rather than two kMul tokens.
    for (const auto& candidate : kOperators) {
        if (text_.substr(pos_, candidate.spelling.size()) == candidate.spelling) {
            pos_ += candidate.spelling.size();
            return MakeOp(candidate.op, start);
        }
    }
    return MakeError(std::string("unexpected character '") + c + "'", start);
}

Token Lexer::Number(size_t start) {
    while (pos_ < text_.size() && IsDigit(text_[pos_])) ++pos_;
    // A point joins the number only when a digit follows it, so "5.AND.x" reads as 5 followed by
    // .AND. and x.
    if (pos_ + 1 < text_.size() && text_[pos_] == '.' && IsDigit(text_[pos_ + 1])) {
        ++pos_;
        while (pos_ < text_.size() && IsDigit(text_[pos_])) ++pos_;
    }
    Token token = Make(TokenKind::kNumber, start);
    token.text = std::string(text_.substr(start, pos_ - start));
    return token;
}

// .T. .F. .Y. .N. .AND. .OR. .NOT. in any case.
Token Lexer::DotWord(size_t start) {
    size_t end = start + 1;
    while (end < text_.size() && IsLetter(text_[end])) ++end;
    // A dot whose letters are not closed by another dot fails here, positioned at the first dot.
    // Examples are ".x" at the end of the text, or ".+".
    if (end >= text_.size() || text_[end] != '.') return MakeError("unexpected '.'", start);
    std::string word;
    for (size_t i = start + 1; i < end; ++i) word.push_back(Upper(text_[i]));
    pos_ = end + 1;
    if (word == "T" || word == "Y" || word == "F" || word == "N") {
        Token token = Make(TokenKind::kLogical, start);
        token.logical = word == "T" || word == "Y";
        return token;
    }
    if (word == "AND") return MakeOp(Op::kAnd, start);
    if (word == "OR") return MakeOp(Op::kOr, start);
    if (word == "NOT") return MakeOp(Op::kNot, start);
    return MakeError("unknown operator ." + word + ".", start);
}

Token Lexer::Quoted(size_t start, char close) {
    // There are no escapes, so the first closing character ends the string and a string cannot
    // contain its own delimiter. "it's" still works inside double quotes.
    const size_t end = text_.find(close, start + 1);
    if (end == std::string_view::npos) return MakeError("unterminated string", start);
    pos_ = end + 1;
    Token token = Make(TokenKind::kString, start);
    token.text = std::string(text_.substr(start + 1, end - start - 1));
    return token;
}

}  // namespace store::expr
