/*
 * Wraps a parsed expression tree. Compile() parses the text against a schema's fields, and each
 * evaluation runs the root node, then checks the result against the type known at compile time. A
 * failed or mistyped evaluation is replaced by the empty value of that type. A root of unknown
 * type (kAny) passes any result type through.
 */
#include "store/expr/expression.h"

#include "store/expr/expression_node.h"
#include "store/expr/expression_parser.h"

namespace store {

std::unique_ptr<Expression> Expression::Compile(std::string_view text, const RecordView& schema,
                                                std::string* error) {
    std::string message;
    expr::NodePtr root = expr::Parse(text, schema, &message);
    if (!root) {
        if (error) *error = message;
        return nullptr;
    }
    return std::unique_ptr<Expression>(new Expression(std::string(text), std::move(root)));
}

Expression::Expression(std::string text, std::unique_ptr<expr::Node> root)
    : text_(std::move(text)), root_(std::move(root)) {}

Expression::~Expression() = default;

ValueType Expression::Type() const {
    const expr::Kind kind = root_->kind();
    // A kAny root (a bare host call, or an IIF whose branches differ) reports kChar; the other
    // kinds are cast, so their values must match ValueType's letters.
    return kind == expr::Kind::kAny ? ValueType::kChar : static_cast<ValueType>(kind);
}

namespace {

// What a failed evaluation answers: "", 0, the empty date or false.
Value EmptyValue(ValueType type) {
    switch (type) {
        case ValueType::kNumber:
            return Value::Number(0, 0);
        case ValueType::kDate:
            return Value::Date("");
        case ValueType::kLogical:
            return Value::Logical(false);
        case ValueType::kChar:
            break;
    }
    return Value::Char("");
}

}  // namespace

bool Expression::Evaluate(const RecordView& record, Value* out) const {
    // A typed root whose result has another type counts as a failure, e.g. a kNumber root that
    // produced text; only a kAny root accepts any type.
    if (root_->Eval(record, out) && (root_->kind() == expr::Kind::kAny || out->type == Type())) return true;
    *out = EmptyValue(Type());
    return false;
}

Value Expression::Evaluate(const RecordView& record) const {
    Value value;
    Evaluate(record, &value);
    return value;
}

bool Expression::IsTrue(const RecordView& record) const {
    Value value;
    // A non-logical result counts as false, so a filter that is not a logical expression admits no
    // record.
    return Evaluate(record, &value) && value.type == ValueType::kLogical && value.logical;
}

}  // namespace store
