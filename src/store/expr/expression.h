#pragma once
// The xBase expression language of index keys and record filters. An expression is compiled
// once against a table's field list and then evaluated per record. It can read the current
// record and call the functions registered by the host; it cannot reach files or run anything.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace store {

enum class ValueType : char { kChar = 'C', kNumber = 'N', kDate = 'D', kLogical = 'L' };

// One value of the language.
struct Value {
    ValueType type = ValueType::kChar;
    // kChar: the bytes; kDate: "YYYYMMDD", or 8 blanks for the empty date.
    std::string text;
    // kNumber: the value, and how STR() prints it without a length: `width` is the whole
    // printed length (sign, digits, point and decimals), `decimals` the digits after the point.
    double number = 0;
    int width = 0;
    int decimals = 0;
    // kLogical
    bool logical = false;

    static Value Char(std::string text);
    static Value Number(double number, int width, int decimals);
    // A number computed by the host: width 10 (20 beyond +-999,999,999) plus the decimals.
    static Value Number(double number, int decimals = 0);
    static Value Date(std::string yyyymmdd);
    static Value Logical(bool value);
};

// The value as text: characters as they are, numbers as STR() prints them with their own
// width, dates as "YYYYMMDD" (8 blanks when empty), logicals as "T" or "F".
std::string ValueToText(const Value& value);

// Writes `text` as a string literal of the language to *literal, in the first of "...", '...'
// and [...] whose closing mark the text does not contain, so that a value pasted into a filter
// cannot end its literal early and change the filter. False when the text holds all three
// closing marks (or a NUL byte) and no literal can carry it.
bool QuoteStringLiteral(std::string_view text, std::string* literal);

// The current record of a table, as the expression engine sees it.
class RecordView {
  public:
    virtual ~RecordView() = default;
    // 0-based index of the field, -1 when absent; the name is matched without regard to case.
    virtual int FieldIndex(std::string_view name) const = 0;
    virtual char FieldType(int field) const = 0;
    virtual int FieldLength(int field) const = 0;
    virtual int FieldDecimals(int field) const = 0;
    // The raw bytes of the field in the current record (exactly FieldLength bytes).
    virtual std::string_view FieldBytes(int field) const = 0;
    virtual bool IsDeleted() const = 0;
    // 1-based; at end of file the record count + 1.
    virtual int32_t RecordNumber() const = 0;
};

// Host functions are called by name from expressions (upper-case names; calls match any case).
// The registry is process wide and thread safe. A function registered after an expression
// was compiled is used by it; an expression calling a name nobody registered fails to compile.
using HostFunction = std::function<Value(const std::vector<Value>&)>;
void RegisterHostFunction(const std::string& name, HostFunction function);
// A host function that also reads the record the expression is evaluated on (a filter's test
// of the current record's formula). Registered in the same registry, under the same names.
using RecordHostFunction = std::function<Value(const RecordView&, const std::vector<Value>&)>;
void RegisterRecordHostFunction(const std::string& name, RecordHostFunction function);
void UnregisterHostFunction(const std::string& name);

namespace expr {
class Node;
}

class Expression {
  public:
    // Parses `text` against the fields of `schema`. On a syntax error, an unknown field or
    // function, or mismatched operand types, returns null and describes the fault in *error
    // (when error is not null).
    static std::unique_ptr<Expression> Compile(std::string_view text, const RecordView& schema,
                                               std::string* error);
    ~Expression();
    Expression(const Expression&) = delete;
    Expression& operator=(const Expression&) = delete;

    // The value on the current record of `record` (a view of the same table as the schema).
    // When evaluation fails (a host function missing or answering with an unexpected type)
    // the result is the empty value of Type(): "", 0, empty date or false.
    Value Evaluate(const RecordView& record) const;
    // The same into *out (reusing its storage); false when evaluation failed.
    bool Evaluate(const RecordView& record, Value* out) const;
    // For filters: true only when the expression is logical and evaluates to true.
    bool IsTrue(const RecordView& record) const;

    // The result type as far as it is known before evaluation (a bare host call, or an IIF()
    // whose branches differ, reports kChar until evaluated).
    ValueType Type() const;
    const std::string& Text() const { return text_; }

    // For callers that want to analyse the tree (the index key fast path).
    const expr::Node& Root() const { return *root_; }

  private:
    Expression(std::string text, std::unique_ptr<expr::Node> root);

    std::string text_;
    std::unique_ptr<expr::Node> root_;
};

}  // namespace store
