/*
 * Builds the Value objects that expressions yield and turns them back into text, with small
 * helpers that the parser and the nodes share. The factories on Value call the expr setters, so a
 * number made either way gets the same width and decimals. A date is stored as normalized text,
 * and a computed number gets its width from ComputedWidth rather than from a field's declared
 * width.
 */
#include <algorithm>
#include <cmath>

#include "store/dbf/xbase_number.h"
#include "store/expr/expression.h"
#include "store/expr/expression_date.h"
#include "store/expr/expression_node.h"

namespace store {

Value Value::Char(std::string text) {
    Value value;
    value.type = ValueType::kChar;
    value.text = std::move(text);
    return value;
}

Value Value::Number(double number, int width, int decimals) {
    Value value;
    expr::SetNumber(&value, number, width, decimals);
    return value;
}

Value Value::Number(double number, int decimals) {
    Value value;
    expr::SetComputedNumber(&value, number, decimals);
    return value;
}

Value Value::Date(std::string yyyymmdd) {
    Value value;
    value.type = ValueType::kDate;
    value.text = expr::NormalizeDate(yyyymmdd);
    return value;
}

Value Value::Logical(bool logical) {
    Value value;
    expr::SetLogical(&value, logical);
    return value;
}

// Numbers are formatted with their own width and decimals, and logicals print as T or F; character
// and date values are already text.
std::string ValueToText(const Value& value) {
    switch (value.type) {
        case ValueType::kNumber:
            return FormatNumber(value.number, value.width, value.decimals);
        case ValueType::kLogical:
            return value.logical ? "T" : "F";
        case ValueType::kChar:
        case ValueType::kDate:
            break;
    }
    return value.text;
}

// Tries the delimiters in order and uses the first whose closing mark does not occur in the text.
// For a"b the double quote is taken, so single quotes give 'a"b'. A text holding a NUL, or holding
// ", ' and ] all three, cannot be quoted.
bool QuoteStringLiteral(std::string_view text, std::string* literal) {
    if (text.find('\0') != std::string_view::npos) return false;
    static const char* const kQuotes[] = {"\"\"", "''", "[]"};
    for (const char* quotes : kQuotes) {
        if (text.find(quotes[1]) == std::string_view::npos) {
            literal->assign(1, quotes[0]).append(text).push_back(quotes[1]);
            return true;
        }
    }
    return false;
}

namespace expr {

int ComputedWidth(double number, int decimals) {
    // Ten digits, or twenty once the magnitude passes nine nines, plus a point and the decimals:
    // 5.5 with 2 decimals gives 10 + 3 = 13.
    const int digits = std::fabs(number) > 999999999.0 ? 20 : 10;
    return digits + (decimals > 0 ? decimals + 1 : 0);
}

void SetNumber(Value* out, double number, int width, int decimals) {
    out->type = ValueType::kNumber;
    out->number = number;
    out->width = width;
    out->decimals = decimals;
}

void SetComputedNumber(Value* out, double number, int decimals) {
    SetNumber(out, number, ComputedWidth(number, decimals), decimals);
}

void SetLogical(Value* out, bool logical) {
    out->type = ValueType::kLogical;
    out->logical = logical;
}

void SetText(Value* out, ValueType type, std::string_view text) {
    out->type = type;
    out->text.assign(text.data(), text.size());
}

const char* KindName(Kind kind) {
    switch (kind) {
        case Kind::kChar:
            return "character";
        case Kind::kNumber:
            return "numeric";
        case Kind::kDate:
            return "date";
        case Kind::kLogical:
            return "logical";
        case Kind::kAny:
            break;
    }
    return "any";
}

NodePtr Refuse(std::string* error, std::string message) {
    *error = std::move(message);
    return nullptr;
}

std::string UpperAscii(std::string_view text) {
    std::string upper(text);
    for (char& c : upper) {
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    }
    return upper;
}

// Children must be non-null. The result is one more than the deepest child: depths 2 and 3 give 4,
// and no children give 1.
int DepthOver(const std::vector<NodePtr>& children) {
    int depth = 0;
    for (const NodePtr& child : children) depth = std::max(depth, child->depth());
    return depth + 1;
}

}  // namespace expr
}  // namespace store
