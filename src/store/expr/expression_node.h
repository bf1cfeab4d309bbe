#pragma once
// The compiled form of an expression: a tree of nodes, each evaluating itself on a record.
// Factories check operand types where they are known when compiling; where they are not
// (host functions) the same checks run at evaluation and a mismatch fails the evaluation.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "store/expr/expression.h"
#include "store/expr/expression_lexer.h"

namespace store::expr {

// The static type of a node: a ValueType, or kAny when only evaluation can tell.
enum class Kind : char { kChar = 'C', kNumber = 'N', kDate = 'D', kLogical = 'L', kAny = '?' };

inline Kind KindOf(ValueType type) { return static_cast<Kind>(type); }

// Deeper trees are refused when compiling, which bounds the recursion of evaluation.
constexpr int kMaxDepth = 200;
// Longest character value an evaluation may build.
constexpr size_t kMaxTextLength = 65535;

class Node {
  public:
    Node(Kind kind, int depth) : kind_(kind), depth_(depth) {}
    virtual ~Node() = default;
    Node(const Node&) = delete;
    Node& operator=(const Node&) = delete;

    Kind kind() const { return kind_; }
    int depth() const { return depth_; }

    // Writes the value on the current record to *out; false when the evaluation fails.
    virtual bool Eval(const RecordView& record, Value* out) const = 0;

    // The value of a constant node (a literal), which callers may read in place; else null.
    virtual const Value* Constant() const { return nullptr; }

    // When the node is a field, or a concatenation of fields, appends their indexes in order
    // and returns true.
    virtual bool PlainFields(std::vector<int>* fields) const {
        (void)fields;
        return false;
    }

  private:
    Kind kind_;
    int depth_;
};

using NodePtr = std::unique_ptr<Node>;

NodePtr MakeLiteral(Value value);
// Null with *error set when the field has a type expressions cannot read.
NodePtr MakeField(const RecordView& schema, int field, std::string* error);
// kNegate, kPlus, kNot.
NodePtr MakeUnary(Op op, NodePtr operand, std::string* error);
// Arithmetic, comparison and logical operators.
NodePtr MakeBinary(Op op, NodePtr left, NodePtr right, std::string* error);
// A built-in function (also by a unique abbreviation of at least 4 letters), IIF()/IF(), or
// a registered host function.
NodePtr MakeCall(std::string_view name, std::vector<NodePtr> args, std::string* error);

// The printed width of a computed number: 10 digits (20 beyond +-999,999,999), plus the point
// and decimals.
int ComputedWidth(double number, int decimals);

// In-place setters, so evaluation reuses the storage of the value it writes.
void SetNumber(Value* out, double number, int width, int decimals);
void SetComputedNumber(Value* out, double number, int decimals);
void SetLogical(Value* out, bool logical);
void SetText(Value* out, ValueType type, std::string_view text);

// "character", "numeric", "date", "logical" or "any", for error texts.
const char* KindName(Kind kind);
// Sets *error and returns null: the common way a factory refuses.
NodePtr Refuse(std::string* error, std::string message);
std::string UpperAscii(std::string_view text);

// The depth a node over these children gets.
int DepthOver(const std::vector<NodePtr>& children);

}  // namespace store::expr
