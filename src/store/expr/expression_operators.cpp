// Literals, fields and operators.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <optional>

#include "store/dbf/xbase_number.h"
#include "store/expr/expression_date.h"
#include "store/expr/expression_node.h"

namespace store::expr {
namespace {

// Division and powers print with this many decimals (xBase's SET DECIMALS default).
constexpr int kDivisionDecimals = 2;
// Products add their operands' decimals; this keeps chains of products printable.
constexpr int kMaxDecimals = 30;

bool IsRelation(Op op) {
    switch (op) {
        case Op::kEqual:
        case Op::kExactEqual:
        case Op::kNotEqual:
        case Op::kLess:
        case Op::kGreater:
        case Op::kLessEqual:
        case Op::kGreaterEqual:
            return true;
        default:
            return false;
    }
}

// The type `left op right` has, or nothing when the operator does not apply to these types.
// Unknown (kAny) operands pass; evaluation repeats the check on the actual types.
std::optional<Kind> ResultKind(Op op, Kind left, Kind right) {
    // With an unknown operand, + and - accept anything and give kAny, because the result may be
    // text, a number or a date depending on the actual operands. Apply repeats this check with the
    // real types.
    const bool any = left == Kind::kAny || right == Kind::kAny;
    auto both = [&](Kind kind) {
        return (left == kind || left == Kind::kAny) && (right == kind || right == Kind::kAny);
    };
    switch (op) {
        case Op::kAdd:
            if (any) return Kind::kAny;
            // C+C joins text and N+N adds. D+N and N+D shift a date by a number of days.
            if (left == right && (left == Kind::kChar || left == Kind::kNumber)) return left;
            if ((left == Kind::kDate && right == Kind::kNumber) ||
                (left == Kind::kNumber && right == Kind::kDate)) {
                return Kind::kDate;
            }
            return std::nullopt;
        case Op::kSub:
            if (any) return Kind::kAny;
            if (left == right && (left == Kind::kChar || left == Kind::kNumber)) return left;
            if (left == Kind::kDate && right == Kind::kNumber) return Kind::kDate;
            // D-D gives the number of days between two dates, and N-D is refused.
            if (left == Kind::kDate && right == Kind::kDate) return Kind::kNumber;
            return std::nullopt;
        case Op::kMul:
        case Op::kDiv:
        case Op::kMod:
        case Op::kPow:
            if (both(Kind::kNumber)) return Kind::kNumber;
            return std::nullopt;
        case Op::kContains:
            if (both(Kind::kChar)) return Kind::kLogical;
            return std::nullopt;
        case Op::kAnd:
        case Op::kOr:
            if (both(Kind::kLogical)) return Kind::kLogical;
            return std::nullopt;
        default:
            // Relations need equal operand types, so comparing a known date with a known string
            // fails when compiling.
            if (IsRelation(op) && (any || left == right)) return Kind::kLogical;
            return std::nullopt;
    }
}

// Character comparison with SET EXACT OFF: the right operand's length decides how much of the
// left one counts, so "ABC" = "AB" holds and "AB" = "ABC" does not.
int CompareLoose(std::string_view left, std::string_view right) {
    // An empty right operand matches any left character value, so x = "" holds for every x.
    if (right.empty()) return 0;
    // When right is longer than left, only left's length is compared, and on a tie the shorter
    // left sorts first. For example, "AB" against "ABC" gives -1.
    if (right.size() > left.size()) {
        const int c = std::memcmp(left.data(), right.data(), left.size());
        return c != 0 ? c : -1;
    }
    // Otherwise only the first right.size() bytes of left count. "ABC" against "AB" compares "AB"
    // with "AB" and gives 0.
    return std::memcmp(left.data(), right.data(), right.size());
}

int CompareValues(const Value& a, const Value& b) {
    // Switches on a's type alone. Callers get here only after ResultKind has required equal types,
    // and Apply rechecks this on the actual values.
    switch (a.type) {
        case ValueType::kNumber:
            return a.number < b.number ? -1 : a.number > b.number ? 1 : 0;
        case ValueType::kLogical:
            return static_cast<int>(a.logical) - static_cast<int>(b.logical);
        case ValueType::kDate:  // "YYYYMMDD" orders by text; blanks (empty) sort first
            return a.text.compare(b.text);
        case ValueType::kChar:
            break;
    }
    return CompareLoose(a.text, b.text);
}

bool Relate(Op op, const Value& a, const Value& b) {
    // == differs from = only for character values, where it compares the whole strings. So "ABC"
    // == "AB" is false while "ABC" = "AB" is true.
    if (op == Op::kExactEqual) {
        return a.type == ValueType::kChar ? a.text == b.text : CompareValues(a, b) == 0;
    }
    const int c = CompareValues(a, b);
    switch (op) {
        case Op::kEqual:
            return c == 0;
        case Op::kNotEqual:
            return c != 0;
        case Op::kLess:
            return c < 0;
        case Op::kGreater:
            return c > 0;
        case Op::kLessEqual:
            return c <= 0;
        default:
            return c >= 0;  // kGreaterEqual
    }
}

bool SetFiniteNumber(Value* out, double number, int decimals) {
    // Infinities and NaN, for example from 1e308 * 10, fail the evaluation instead of being
    // stored.
    if (!std::isfinite(number)) return false;
    SetComputedNumber(out, number, std::min(decimals, kMaxDecimals));
    return true;
}

bool Arithmetic(Op op, const Value& a, const Value& b, Value* out) {
    const double x = a.number, y = b.number;
    switch (op) {
        case Op::kAdd:
            // Sums keep the larger of the two decimals, so 1.5 + 2.25 prints with 2 decimals.
            return SetFiniteNumber(out, x + y, std::max(a.decimals, b.decimals));
        case Op::kSub:
            return SetFiniteNumber(out, x - y, std::max(a.decimals, b.decimals));
        case Op::kMul:
            // Products add their decimals, so 1.5 * 2.25 prints with 3. SetFiniteNumber caps this
            // at kMaxDecimals.
            return SetFiniteNumber(out, x * y, a.decimals + b.decimals);
        case Op::kDiv:
            // Division or modulo by zero fails the evaluation. The && keeps SetFiniteNumber from
            // running in that case.
            return y != 0 && SetFiniteNumber(out, x / y, kDivisionDecimals);
        case Op::kMod:
            return y != 0 && SetFiniteNumber(out, std::fmod(x, y), std::max(a.decimals, b.decimals));
        default:
            return SetFiniteNumber(out, std::pow(x, y), kDivisionDecimals);  // kPow
    }
}

bool JoinText(Op op, const Value& a, const Value& b, Value* out) {
    // Text longer than kMaxTextLength fails the evaluation instead of being built.
    if (a.text.size() + b.text.size() > kMaxTextLength) return false;
    out->type = ValueType::kChar;
    if (op == Op::kAdd) {
        out->text.assign(a.text).append(b.text);
        return true;
    }
    // "AB  " - "CD" is "ABCD  ": the left operand's trailing blanks move to the end.
    const size_t kept = a.text.find_last_not_of(' ') + 1;
    out->text.assign(a.text, 0, kept).append(b.text).append(a.text.size() - kept, ' ');
    return true;
}

bool DateArithmetic(Op op, const Value& a, const Value& b, Value* out) {
    if (a.type == ValueType::kDate && b.type == ValueType::kDate) {
        SetComputedNumber(out, static_cast<double>(DateToDays(a.text) - DateToDays(b.text)), 0);
        return true;
    }
    // For D+N, N+D and D-N, this picks which operand is the date and which is the day offset.
    const Value& date = a.type == ValueType::kDate ? a : b;
    const double offset = a.type == ValueType::kDate ? b.number : a.number;
    const int64_t days = DateToDays(date.text);
    // A date for which DateToDays gives 0, or an offset beyond ten million days, yields a blank
    // date rather than an error.
    if (days == 0 || std::fabs(offset) > 1e7) {
        SetText(out, ValueType::kDate, kEmptyDate);
        return true;
    }
    // Fractional offsets truncate toward zero, so adding 2.9 days shifts by 2 and adding -2.9
    // shifts by -2.
    const int64_t shift = static_cast<int64_t>(std::trunc(offset));
    SetText(out, ValueType::kDate, DaysToDate(op == Op::kAdd ? days + shift : days - shift));
    return true;
}

bool Apply(Op op, const Value& a, const Value& b, Value* out) {
    // Runs ResultKind again on the actual value types, which catches mismatches that kAny nodes
    // let through when compiling.
    const std::optional<Kind> kind = ResultKind(op, KindOf(a.type), KindOf(b.type));
    if (!kind) return false;
    if (*kind == Kind::kLogical) {
        // $ tests whether a occurs in b, so "BC" $ "ABCD" is true. An empty left operand is never
        // contained.
        SetLogical(out, op == Op::kContains ? !a.text.empty() && b.text.find(a.text) != std::string::npos
                                            : Relate(op, a, b));
        return true;
    }
    // For these operators, a character left operand leaves only C+C or C-C, so it means joining
    // text.
    if (a.type == ValueType::kChar) return JoinText(op, a, b, out);
    if (a.type == ValueType::kDate || b.type == ValueType::kDate) return DateArithmetic(op, a, b, out);
    return Arithmetic(op, a, b, out);
}

// How L fields store true; anything else (F, N, blank, '?') reads as false.
bool IsTrueMark(char c) { return c == 'T' || c == 't' || c == 'Y' || c == 'y'; }

// The operand's value: a literal's own, else evaluated into *storage; null when that fails.
const Value* Operand(const Node& node, const RecordView& record, Value* storage) {
    // Literals are read in place, which avoids copying their value on every evaluation.
    if (const Value* constant = node.Constant()) return constant;
    return node.Eval(record, storage) ? storage : nullptr;
}

class LiteralNode : public Node {
  public:
    explicit LiteralNode(Value value) : Node(KindOf(value.type), 1), value_(std::move(value)) {}
    bool Eval(const RecordView&, Value* out) const override {
        *out = value_;
        return true;
    }
    const Value* Constant() const override { return &value_; }

  private:
    Value value_;
};

class FieldNode : public Node {
  public:
    FieldNode(Kind kind, int field, int length, int decimals)
        : Node(kind, 1), field_(field), length_(length), decimals_(decimals) {}

    bool Eval(const RecordView& record, Value* out) const override {
        const std::string_view bytes = record.FieldBytes(field_);
        switch (kind()) {
            case Kind::kNumber:
                // Numbers keep the field's declared length and decimals as their width and
                // decimals.
                SetNumber(out, ParseNumber(bytes), length_, decimals_);
                break;
            case Kind::kDate:
                // Bytes that fail IsValidDate read as a blank date.
                SetText(out, ValueType::kDate, IsValidDate(bytes) ? bytes : kEmptyDate);
                break;
            case Kind::kLogical:
                // An empty field reads as false.
                SetLogical(out, !bytes.empty() && IsTrueMark(bytes[0]));
                break;
            default:
                SetText(out, ValueType::kChar, bytes);
                break;
        }
        return true;
    }

    // Reports the field's index, so a caller can see the value is raw field bytes. BinaryNode
    // extends this over concatenations.
    bool PlainFields(std::vector<int>* fields) const override {
        fields->push_back(field_);
        return true;
    }

  private:
    int field_;
    int length_;
    int decimals_;
};

class UnaryNode : public Node {
  public:
    // Keeps the operand's kind: -x is numeric, .NOT. x is logical, and a kAny operand stays kAny.
    UnaryNode(Op op, NodePtr operand)
        : Node(operand->kind(), operand->depth() + 1), op_(op), operand_(std::move(operand)) {}

    bool Eval(const RecordView& record, Value* out) const override {
        // Evaluates straight into out and changes it in place. The type checks below repeat
        // MakeUnary's checks for operands that were kAny when compiled.
        if (!operand_->Eval(record, out)) return false;
        if (op_ == Op::kNot) {
            if (out->type != ValueType::kLogical) return false;
            out->logical = !out->logical;
            return true;
        }
        // kPlus only checks that the value is a number and leaves it unchanged.
        if (out->type != ValueType::kNumber) return false;
        if (op_ == Op::kNegate) out->number = -out->number;
        return true;
    }

  private:
    Op op_;
    NodePtr operand_;
};

class BinaryNode : public Node {
  public:
    BinaryNode(Kind kind, Op op, NodePtr left, NodePtr right)
        : Node(kind, std::max(left->depth(), right->depth()) + 1),
          op_(op),
          left_(std::move(left)),
          right_(std::move(right)) {}

    bool Eval(const RecordView& record, Value* out) const override {
        Value left_value, right_value;
        const Value* a = Operand(*left_, record, &left_value);
        // The right operand is skipped when the left one fails. Both operands use local storage,
        // so only Apply writes out.
        const Value* b = a ? Operand(*right_, record, &right_value) : nullptr;
        return b && Apply(op_, *a, *b, out);
    }

    bool PlainFields(std::vector<int>* fields) const override {
        // True only for C+C chains of fields. For example, NAME + CITY appends the two indexes
        // left to right. A literal or any other operator in the chain gives false, possibly after
        // some fields were already appended.
        return op_ == Op::kAdd && kind() == Kind::kChar && left_->PlainFields(fields) &&
               right_->PlainFields(fields);
    }

  private:
    Op op_;
    NodePtr left_;
    NodePtr right_;
};

// .AND. and .OR. evaluate their right operand only when the left one does not decide.
class LogicNode : public Node {
  public:
    LogicNode(Op op, NodePtr left, NodePtr right)
        : Node(Kind::kLogical, std::max(left->depth(), right->depth()) + 1),
          is_and_(op == Op::kAnd),
          left_(std::move(left)),
          right_(std::move(right)) {}

    // The left value lands in out. When it is false for .AND. or true for .OR., it is already the
    // answer and the right side is skipped.
    bool Eval(const RecordView& record, Value* out) const override {
        if (!left_->Eval(record, out) || out->type != ValueType::kLogical) return false;
        if (out->logical != is_and_) return true;
        // Otherwise the right operand's value is the result, provided it is logical.
        return right_->Eval(record, out) && out->type == ValueType::kLogical;
    }

  private:
    bool is_and_;
    NodePtr left_;
    NodePtr right_;
};

}  // namespace

NodePtr MakeLiteral(Value value) { return std::make_unique<LiteralNode>(std::move(value)); }

NodePtr MakeField(const RecordView& schema, int field, std::string* error) {
    Kind kind;
    // Type letters match in either case, and F reads as numeric like N. Any other letter is
    // refused.
    switch (schema.FieldType(field)) {
        case 'C':
        case 'c':
            kind = Kind::kChar;
            break;
        case 'N':
        case 'n':
        case 'F':
        case 'f':
            kind = Kind::kNumber;
            break;
        case 'D':
        case 'd':
            kind = Kind::kDate;
            break;
        case 'L':
        case 'l':
            kind = Kind::kLogical;
            break;
        default:
            return Refuse(error, std::string("field type ") + schema.FieldType(field) +
                                     " cannot be used in an expression");
    }
    return std::make_unique<FieldNode>(kind, field, schema.FieldLength(field), schema.FieldDecimals(field));
}

NodePtr MakeUnary(Op op, NodePtr operand, std::string* error) {
    const Kind wanted = op == Op::kNot ? Kind::kLogical : Kind::kNumber;
    // kAny operands pass here, and UnaryNode checks the actual type at evaluation.
    if (operand->kind() != wanted && operand->kind() != Kind::kAny) {
        return Refuse(
            error, std::string("operand must be ") + KindName(wanted) + ", not " + KindName(operand->kind()));
    }
    // No node deeper than kMaxDepth is ever built, so the recursion of Eval stays within kMaxDepth
    // levels.
    if (operand->depth() >= kMaxDepth) return Refuse(error, "expression nested too deeply");
    return std::make_unique<UnaryNode>(op, std::move(operand));
}

NodePtr MakeBinary(Op op, NodePtr left, NodePtr right, std::string* error) {
    const std::optional<Kind> kind = ResultKind(op, left->kind(), right->kind());
    if (!kind) {
        return Refuse(error, std::string("operator does not apply to ") + KindName(left->kind()) + " and " +
                                 KindName(right->kind()) + " operands");
    }
    if (std::max(left->depth(), right->depth()) >= kMaxDepth)
        return Refuse(error, "expression nested too deeply");
    // .AND. and .OR. get a LogicNode so they can short-circuit. ResultKind has already required
    // logical operands.
    if (op == Op::kAnd || op == Op::kOr)
        return std::make_unique<LogicNode>(op, std::move(left), std::move(right));
    return std::make_unique<BinaryNode>(*kind, op, std::move(left), std::move(right));
}

}  // namespace store::expr
