#pragma once
// Splits expression text into tokens.
#include <string>
#include <string_view>

namespace store::expr {

enum class Op : char {
    kAdd,
    kSub,
    kMul,
    kDiv,
    kMod,
    kPow,
    kEqual,
    kExactEqual,
    kNotEqual,
    kLess,
    kGreater,
    kLessEqual,
    kGreaterEqual,
    kContains,
    kAnd,
    kOr,
    kNot,
    kNegate,
    kPlus,
};

enum class TokenKind : char {
    kEnd,
    kNumber,
    kString,
    kIdentifier,
    kLogical,
    kOperator,
    kLeftParen,
    kRightParen,
    kComma,
    kArrow,
    kError,
};

struct Token {
    TokenKind kind = TokenKind::kEnd;
    // kNumber, kString (without quotes), kIdentifier; kError: what is wrong.
    std::string text;
    Op op = Op::kAdd;      // kOperator
    bool logical = false;  // kLogical
    size_t position = 0;   // 0-based offset in the expression text
};

class Lexer {
  public:
    explicit Lexer(std::string_view text) : text_(text) {}
    Token Next();

  private:
    Token DotWord(size_t start);
    Token Number(size_t start);
    Token Quoted(size_t start, char close);

    std::string_view text_;
    size_t pos_ = 0;
};

}  // namespace store::expr
