/*
 * Compiles expression text against a record schema into a node tree by recursive descent. There is
 * one method per precedence level, and each calls the next tighter level. The parser pulls tokens
 * one at a time from the lexer into token_, builds every node through the node factories that
 * check types, and counts nesting to bound its own recursion. All failures go into one error
 * string: Fail keeps only the first message, and a column from the offending token, name or
 * operator is appended.
 */
#include "store/expr/expression_parser.h"

#include <cmath>
#include <utility>
#include <vector>

#include "store/dbf/xbase_number.h"
#include "store/expr/expression_lexer.h"

namespace store::expr {
namespace {

// Field names are significant to this many characters.
constexpr size_t kFieldNameLength = 10;
// Nesting of parentheses, calls and unary operators; bounds the parser's recursion.
constexpr int kMaxNesting = 64;

// Precedence climbing, loosest first:
//   .OR.  <  .AND.  <  .NOT./!  <  = == <> # !=  <  < > <= >= $  <  + -  <  * / %  <  ** ^
//   <  unary + -  <  calls, parentheses, literals, fields
class Parser {
  public:
    Parser(std::string_view text, const RecordView& schema, std::string* error)
        : lexer_(text), schema_(schema), error_(error) {
        // Primes token_ so that every parsing method starts on its first token.
        Advance();
    }

    NodePtr ParseAll() {
        NodePtr root = Or();
        // A tree that parses but leaves tokens behind, such as "A B", is refused at the leftover
        // token.
        if (root && token_.kind != TokenKind::kEnd) return Fail("unexpected text");
        return root;
    }

  private:
    void Advance() { token_ = lexer_.Next(); }

    NodePtr Fail(const std::string& message) {
        // Only the first failure is recorded, so the callers that unwind with null do not
        // overwrite it. A lexer error token supplies its own text.
        if (error_->empty()) {
            *error_ = token_.kind == TokenKind::kError ? token_.text : message;
            *error_ += " at column " + std::to_string(token_.position + 1);
        }
        return nullptr;
    }

    bool IsOp(std::initializer_list<Op> ops) const {
        if (token_.kind != TokenKind::kOperator) return false;
        for (Op op : ops) {
            if (token_.op == op) return true;
        }
        return false;
    }

    NodePtr Combine(Op op, NodePtr left, NodePtr right) {
        // A failed right operand has already set the error, and left is dropped along with this
        // call.
        if (!right) return nullptr;
        NodePtr node = MakeBinary(op, std::move(left), std::move(right), error_);
        // MakeBinary's message gets the operator's column rather than an operand's.
        if (!node) *error_ += " at column " + std::to_string(op_position_ + 1);
        return node;
    }

    // One left-associative level: operand (op operand)*.
    template <typename Next>
    NodePtr Level(std::initializer_list<Op> ops, Next next) {
        NodePtr left = (this->*next)();
        while (left && IsOp(ops)) {
            const Op op = token_.op;
            op_position_ = token_.position;
            Advance();
            // Left associative, so a - b - c becomes (a - b) - c.
            left = Combine(op, std::move(left), (this->*next)());
        }
        return left;
    }

    NodePtr Or() { return Level({Op::kOr}, &Parser::And); }
    NodePtr And() { return Level({Op::kAnd}, &Parser::Not); }
    NodePtr Equality() { return Level({Op::kEqual, Op::kExactEqual, Op::kNotEqual}, &Parser::Relation); }
    NodePtr Relation() {
        return Level({Op::kLess, Op::kGreater, Op::kLessEqual, Op::kGreaterEqual, Op::kContains},
                     &Parser::Additive);
    }
    NodePtr Additive() { return Level({Op::kAdd, Op::kSub}, &Parser::Multiplicative); }
    NodePtr Multiplicative() { return Level({Op::kMul, Op::kDiv, Op::kMod}, &Parser::Power); }
    // Powers are left associative too, so 2 ** 3 ** 2 is (2 ** 3) ** 2, which is 64.
    NodePtr Power() { return Level({Op::kPow}, &Parser::Unary); }

    NodePtr Not() {
        // .NOT. sits below the comparisons, so .NOT. a = b negates the whole comparison. Recursing
        // through Prefix lets .NOT. .NOT. x nest.
        if (!IsOp({Op::kNot})) return Equality();
        return Prefix(Op::kNot, &Parser::Not);
    }

    NodePtr Unary() {
        // These are the prefix forms, tighter than **, so -2 ** 2 is (-2) ** 2, which is 4.
        if (IsOp({Op::kSub})) return Prefix(Op::kNegate, &Parser::Unary);
        if (IsOp({Op::kAdd})) return Prefix(Op::kPlus, &Parser::Unary);
        return Primary();
    }

    NodePtr Prefix(Op op, NodePtr (Parser::*operand)()) {
        const size_t position = token_.position;
        Advance();
        // Counts this level against kMaxNesting, so a long run of prefixes cannot recurse without
        // limit.
        if (!Enter()) return nullptr;
        NodePtr inner = (this->*operand)();
        --nesting_;
        if (!inner) return nullptr;
        NodePtr node = MakeUnary(op, std::move(inner), error_);
        if (!node) *error_ += " at column " + std::to_string(position + 1);
        return node;
    }

    bool Enter() {
        if (++nesting_ <= kMaxNesting) return true;
        Fail("expression nested too deeply");
        return false;
    }

    NodePtr Primary() {
        switch (token_.kind) {
            case TokenKind::kNumber:
                return Literal(NumberLiteral(token_.text));
            case TokenKind::kString:
                return Literal(Value::Char(token_.text));
            case TokenKind::kLogical:
                return Literal(Value::Logical(token_.logical));
            case TokenKind::kIdentifier:
                return Name();
            case TokenKind::kLeftParen: {
                Advance();
                if (!Enter()) return nullptr;
                NodePtr inner = Or();
                --nesting_;
                if (!inner) return nullptr;
                if (token_.kind != TokenKind::kRightParen) return Fail("')' expected");
                Advance();
                return inner;
            }
            case TokenKind::kEnd:
                return Fail("operand expected");
            default:
                return Fail("unexpected token");
        }
    }

    NodePtr Literal(Value value) {
        Advance();
        return MakeLiteral(std::move(value));
    }

    // Integers print 10 wide (20 beyond 999,999,999); a literal with decimals prints as
    // written.
    static Value NumberLiteral(const std::string& text) {
        int decimals = 0;
        const double number = ParseNumber(text, &decimals);
        if (decimals == 0) return Value::Number(number, 0);
        // Counts the digits before the point, at least 1 for ".5". For example, "12.345" has 2,
        // which gives width 2 + 3 + 1 = 6 with 3 decimals.
        const int integer_digits = std::max<int>(static_cast<int>(text.find('.')), 1);
        return Value::Number(number, integer_digits + decimals + 1, decimals);
    }

    // A field, ALIAS->FIELD, or a function call.
    NodePtr Name() {
        std::string name = token_.text;
        const size_t position = token_.position;
        Advance();
        // A name followed by '(' is always a call, even if a field has the same name.
        if (token_.kind == TokenKind::kLeftParen) return Call(name, position);
        if (token_.kind == TokenKind::kArrow) {
            Advance();
            // The alias is discarded, and FIELD is looked up in this schema alone.
            if (token_.kind != TokenKind::kIdentifier) return Fail("field name expected");
            name = token_.text;
            Advance();
        }
        int field = schema_.FieldIndex(name);
        // Names longer than ten characters also match by their first ten, so CUSTOMERNAME finds
        // CUSTOMERNA.
        if (field < 0 && name.size() > kFieldNameLength)
            field = schema_.FieldIndex(name.substr(0, kFieldNameLength));
        if (field < 0) {
            *error_ = "unknown field " + name + " at column " + std::to_string(position + 1);
            return nullptr;
        }
        NodePtr node = MakeField(schema_, field, error_);
        if (!node) *error_ += " at column " + std::to_string(position + 1);
        return node;
    }

    NodePtr Call(const std::string& name, size_t position) {
        Advance();  // '('
        if (!Enter()) return nullptr;
        std::vector<NodePtr> args;
        // An empty list, as in DATE(), passes zero arguments to MakeCall.
        if (token_.kind != TokenKind::kRightParen) {
            for (;;) {
                NodePtr arg = Or();
                if (!arg) return nullptr;
                args.push_back(std::move(arg));
                if (token_.kind != TokenKind::kComma) break;
                Advance();
            }
        }
        --nesting_;
        if (token_.kind != TokenKind::kRightParen) return Fail("')' expected");
        Advance();
        NodePtr node = MakeCall(name, std::move(args), error_);
        if (!node) *error_ += " at column " + std::to_string(position + 1);
        return node;
    }

    Lexer lexer_;
    const RecordView& schema_;
    std::string* error_;
    Token token_;
    size_t op_position_ = 0;
    int nesting_ = 0;
};

}  // namespace

NodePtr Parse(std::string_view text, const RecordView& schema, std::string* error) {
    // Cleared first because Fail records a message only while the error is empty.
    error->clear();
    Parser parser(text, schema, error);
    return parser.ParseAll();
}

}  // namespace store::expr
