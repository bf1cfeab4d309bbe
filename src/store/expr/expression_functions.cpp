// Function calls: the built-in functions, IIF() and host functions.
#include <algorithm>
#include <cmath>
#include <string>

#include "store/dbf/xbase_number.h"
#include "store/expr/expression_date.h"
#include "store/expr/expression_host.h"
#include "store/expr/expression_node.h"

namespace store::expr {
namespace {

// The most arguments any built-in takes; it sizes each Builtin's kind list and BuiltinNode's value
// array.
constexpr int kMaxArgs = 3;
// Abbreviated built-in names must keep at least this many letters.
constexpr size_t kMinAbbreviation = 4;

// A number used as a count or position, kept in a range where int arithmetic is safe.
int ToInt(double number) {
    // Examples: 3.9 gives 3, -3.9 gives -3, 5e12 gives 1000000000; the bounds keep sums such as
    // size + start within int.
    if (!(number > -1e9)) return -1000000000;  // also NaN
    if (number > 1e9) return 1000000000;
    return static_cast<int>(std::trunc(number));
}

using Args = const Value*;

bool Str(const RecordView&, Args args, int count, Value* out) {
    const Value& n = args[0];
    int width = n.width;
    int decimals = n.decimals;
    // With one argument the number prints with its own width and decimals; once a width is given,
    // decimals default to 0 unless a third argument sets them.
    if (count >= 2) {
        width = ToInt(args[1].number);
        decimals = count >= 3 ? ToInt(args[2].number) : 0;
    }
    // A width below 1 falls back to 10; a width beyond kMaxTextLength fails the evaluation instead
    // of building an oversized string.
    if (width < 1) width = 10;
    if (width > static_cast<int>(kMaxTextLength)) return false;
    out->type = ValueType::kChar;
    out->text.resize(width);
    FormatNumberTo(n.number, width, decimals, out->text.data());
    return true;
}

bool Val(const RecordView&, Args args, int, Value* out) {
    const std::string& text = args[0].text;
    int decimals = 0;
    const double number = ParseNumber(text, &decimals);
    // The printed width follows the text: as many places before the point as it had there.
    const size_t point = text.find('.');
    int integer_width =
        static_cast<int>(std::min<size_t>(point == std::string::npos ? text.size() : point, 20));
    // Text that starts with the point, or is empty, still gets one place before the point.
    if (integer_width < 1) integer_width = 1;
    SetNumber(out, number, integer_width + (decimals > 0 ? decimals + 1 : 0), decimals);
    return true;
}

bool Upper(const RecordView&, Args args, int, Value* out) {
    SetText(out, ValueType::kChar, args[0].text);
    // Maps ASCII letters only; every other byte is copied unchanged.
    for (char& c : out->text) {
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    }
    return true;
}

bool Lower(const RecordView&, Args args, int, Value* out) {
    SetText(out, ValueType::kChar, args[0].text);
    for (char& c : out->text) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return true;
}

std::string_view TrimRight(std::string_view text) {
    // Only blanks are trimmed, not tabs; all-blank text yields the empty string.
    const size_t end = text.find_last_not_of(' ');
    return end == std::string_view::npos ? std::string_view() : text.substr(0, end + 1);
}

std::string_view TrimLeft(std::string_view text) {
    const size_t start = text.find_first_not_of(' ');
    return start == std::string_view::npos ? std::string_view() : text.substr(start);
}

bool RTrim(const RecordView&, Args args, int, Value* out) {
    SetText(out, ValueType::kChar, TrimRight(args[0].text));
    return true;
}

bool LTrim(const RecordView&, Args args, int, Value* out) {
    SetText(out, ValueType::kChar, TrimLeft(args[0].text));
    return true;
}

bool AllTrim(const RecordView&, Args args, int, Value* out) {
    SetText(out, ValueType::kChar, TrimLeft(TrimRight(args[0].text)));
    return true;
}

// SUBSTR(c, start[, count]): 1-based; 0 acts as 1; a negative start counts from the end.
bool Substr(const RecordView&, Args args, int count, Value* out) {
    const std::string_view text = args[0].text;
    const int size = static_cast<int>(text.size());
    int start = ToInt(args[1].number);
    // Example with "HELLO": start 2 becomes index 1 ("ELLO"), start -2 becomes 5 - 2 = 3 ("LO"),
    // and start -9 clamps to index 0.
    if (start < 0) {
        start = std::max(size + start, 0);
    } else if (start > 0) {
        --start;
    }
    int length = count >= 3 ? ToInt(args[2].number) : size;
    // A start past the end, or a count of zero or less, yields empty text; a count running past
    // the end is cut by substr.
    if (start >= size || length <= 0) length = 0;
    SetText(out, ValueType::kChar, length > 0 ? text.substr(start, length) : std::string_view());
    return true;
}

bool Left(const RecordView&, Args args, int, Value* out) {
    const int n = ToInt(args[1].number);
    // A count larger than the text returns the whole text; zero or negative returns empty text.
    SetText(out, ValueType::kChar, n > 0 ? std::string_view(args[0].text).substr(0, n) : std::string_view());
    return true;
}

bool Right(const RecordView&, Args args, int, Value* out) {
    const std::string_view text = args[0].text;
    // A negative count becomes 0 and yields empty text; a count of the text's size or more returns
    // all of it.
    const size_t n = static_cast<size_t>(std::max(ToInt(args[1].number), 0));
    SetText(out, ValueType::kChar, n >= text.size() ? text : text.substr(text.size() - n));
    return true;
}

bool Dtos(const RecordView&, Args args, int, Value* out) {
    // The date's stored "YYYYMMDD" text is returned as characters, blanks for the empty date.
    SetText(out, ValueType::kChar, args[0].text);
    return true;
}

bool Ctod(const RecordView&, Args args, int, Value* out) {
    SetText(out, ValueType::kDate, DateFromAmerican(args[0].text));
    return true;
}

bool Deleted(const RecordView& record, Args, int, Value* out) {
    SetLogical(out, record.IsDeleted());
    return true;
}

bool Recno(const RecordView& record, Args, int, Value* out) {
    // Record numbers print with a width of 7.
    SetNumber(out, record.RecordNumber(), 7, 0);
    return true;
}

bool Len(const RecordView&, Args args, int, Value* out) {
    // Counts bytes, trailing blanks included.
    SetComputedNumber(out, static_cast<double>(args[0].text.size()), 0);
    return true;
}

bool At(const RecordView&, Args args, int, Value* out) {
    const std::string& needle = args[0].text;
    // An empty needle finds nothing and gives 0; otherwise the 1-based position of the first match
    // in the second argument, e.g. AT("LL", "HELLO") gives 3.
    const size_t found = needle.empty() ? std::string::npos : args[1].text.find(needle);
    SetComputedNumber(out, found == std::string::npos ? 0.0 : static_cast<double>(found + 1), 0);
    return true;
}

bool Abs(const RecordView&, Args args, int, Value* out) {
    *out = args[0];
    out->number = std::fabs(out->number);
    return true;
}

bool Int(const RecordView&, Args args, int, Value* out) {
    // Truncates toward zero: -2.7 gives -2.
    SetComputedNumber(out, std::trunc(args[0].number), 0);
    return true;
}

// ROUND(n, places): half away from zero, on the decimal digits the number prints with.
bool Round(const RecordView&, Args args, int, Value* out) {
    const double number = args[0].number;
    const int places = std::clamp(ToInt(args[1].number), -20, 30);
    double rounded;
    if (places >= 0) {
        // For places of 0 or more, the number is printed with 64 columns and those decimals and
        // read back, so rounding follows the printer; a '*' result means it did not fit and the
        // number stays as is.
        const std::string text = FormatNumber(number, 64, places);
        rounded = text[0] == '*' ? number : ParseNumber(text);
    } else {
        // For negative places: ROUND(1250, -2) divides by 100, rounds 12.5 away from zero to 13,
        // and gives 1300.
        const double scale = std::pow(10.0, -places);
        rounded = std::round(number / scale) * scale;
    }
    SetComputedNumber(out, rounded, std::max(places, 0));
    return true;
}

bool DatePart(std::string_view date, size_t from, size_t length, int width, Value* out) {
    // The empty date yields 0 in every part; otherwise the digits at the given offset, printed 5
    // wide for the year and 3 for month and day.
    const bool empty = date == kEmptyDate;
    SetNumber(out, empty ? 0.0 : ParseNumber(date.substr(from, length)), width, 0);
    return true;
}

bool Year(const RecordView&, Args args, int, Value* out) { return DatePart(args[0].text, 0, 4, 5, out); }
bool Month(const RecordView&, Args args, int, Value* out) { return DatePart(args[0].text, 4, 2, 3, out); }
bool Day(const RecordView&, Args args, int, Value* out) { return DatePart(args[0].text, 6, 2, 3, out); }

bool Empty(const RecordView&, Args args, int, Value* out) {
    const Value& v = args[0];
    bool empty = false;
    switch (v.type) {
        case ValueType::kChar:
            // Text holding only blanks, tabs, CR or LF counts as empty, as does empty text.
            empty = v.text.find_first_not_of(" \t\r\n") == std::string::npos;
            break;
        case ValueType::kNumber:
            empty = v.number == 0;
            break;
        case ValueType::kDate:
            empty = v.text == kEmptyDate;
            break;
        case ValueType::kLogical:
            empty = !v.logical;
            break;
    }
    SetLogical(out, empty);
    return true;
}

bool Space(const RecordView&, Args args, int, Value* out) {
    // A negative count gives empty text; one beyond kMaxTextLength fails the evaluation.
    const int n = std::max(ToInt(args[0].number), 0);
    if (n > static_cast<int>(kMaxTextLength)) return false;
    out->type = ValueType::kChar;
    out->text.assign(n, ' ');
    return true;
}

using Evaluator = bool (*)(const RecordView&, Args, int, Value*);

// One built-in: its upper-case name, the argument counts it accepts, the kind expected at each
// position (checked at compile time and again per evaluation), the result kind and the function
// that computes it.
struct Builtin {
    std::string_view name;
    int min_args;
    int max_args;
    Kind args[kMaxArgs];
    Kind result;
    Evaluator eval;
};

// Short names that keep the argument lists of the table below on one line each.
constexpr Kind C = Kind::kChar, N = Kind::kNumber, D = Kind::kDate, A = Kind::kAny;

// Looked up by FindBuiltin; an exact name always wins, and an abbreviation must match one name
// only.
const Builtin kBuiltins[] = {
    {"STR", 1, 3, {N, N, N}, C, Str},
    {"VAL", 1, 1, {C}, N, Val},
    {"UPPER", 1, 1, {C}, C, Upper},
    {"LOWER", 1, 1, {C}, C, Lower},
    {"TRIM", 1, 1, {C}, C, RTrim},
    {"RTRIM", 1, 1, {C}, C, RTrim},
    {"LTRIM", 1, 1, {C}, C, LTrim},
    {"ALLTRIM", 1, 1, {C}, C, AllTrim},
    {"SUBSTR", 2, 3, {C, N, N}, C, Substr},
    {"LEFT", 2, 2, {C, N}, C, Left},
    {"RIGHT", 2, 2, {C, N}, C, Right},
    {"DTOS", 1, 1, {D}, C, Dtos},
    {"CTOD", 1, 1, {C}, D, Ctod},
    {"DELETED", 0, 0, {}, Kind::kLogical, Deleted},
    {"RECNO", 0, 0, {}, N, Recno},
    {"LEN", 1, 1, {C}, N, Len},
    {"AT", 2, 2, {C, C}, N, At},
    {"ABS", 1, 1, {N}, N, Abs},
    {"INT", 1, 1, {N}, N, Int},
    {"ROUND", 2, 2, {N, N}, N, Round},
    {"YEAR", 1, 1, {D}, N, Year},
    {"MONTH", 1, 1, {D}, N, Month},
    {"DAY", 1, 1, {D}, N, Day},
    {"EMPTY", 1, 1, {A}, Kind::kLogical, Empty},
    {"SPACE", 1, 1, {N}, C, Space},
};

// The built-in named `name` (upper case), or a unique built-in it abbreviates.
const Builtin* FindBuiltin(std::string_view name) {
    const Builtin* abbreviated = nullptr;
    int matches = 0;
    for (const Builtin& builtin : kBuiltins) {
        if (builtin.name == name) return &builtin;
        // Names shorter than 4 letters match exactly or not at all: "SUBS" finds SUBSTR, "SUB"
        // finds nothing.
        if (name.size() >= kMinAbbreviation && builtin.name.substr(0, name.size()) == name) {
            abbreviated = &builtin;
            ++matches;
        }
    }
    // Two or more prefix matches are ambiguous and count as no built-in.
    return matches == 1 ? abbreviated : nullptr;
}

// kAny accepts any type of value.
bool Matches(Kind wanted, ValueType actual) { return wanted == Kind::kAny || wanted == KindOf(actual); }

class BuiltinNode : public Node {
  public:
    BuiltinNode(const Builtin& builtin, std::vector<NodePtr> args)
        : Node(builtin.result, DepthOver(args)), builtin_(builtin), args_(std::move(args)) {}

    bool Eval(const RecordView& record, Value* out) const override {
        // MakeCall keeps the argument count within the built-in's maximum, so this array is never
        // overrun.
        Value values[kMaxArgs];
        const int count = static_cast<int>(args_.size());
        for (int i = 0; i < count; ++i) {
            // Arguments of kind kAny (host calls, mixed IIFs) pass the compile-time check, so
            // their real type is checked here and a mismatch fails the call.
            if (!args_[i]->Eval(record, &values[i]) || !Matches(builtin_.args[i], values[i].type))
                return false;
        }
        return builtin_.eval(record, values, count, out);
    }

  private:
    // Refers into the static kBuiltins table, which outlives every node.
    const Builtin& builtin_;
    std::vector<NodePtr> args_;
};

// IIF(condition, then, else): only the chosen branch is evaluated.
class IifNode : public Node {
  public:
    // Both branches of one kind give that kind; otherwise the node is kAny and its type is known
    // only after evaluation.
    explicit IifNode(std::vector<NodePtr> args)
        : Node(args[1]->kind() == args[2]->kind() ? args[1]->kind() : Kind::kAny, DepthOver(args)),
          args_(std::move(args)) {}

    bool Eval(const RecordView& record, Value* out) const override {
        // *out first holds the condition, then is overwritten by the chosen branch; a condition
        // that is not logical fails the call.
        if (!args_[0]->Eval(record, out) || out->type != ValueType::kLogical) return false;
        return args_[out->logical ? 1 : 2]->Eval(record, out);
    }

  private:
    std::vector<NodePtr> args_;
};

class HostNode : public Node {
  public:
    HostNode(std::string name, std::vector<NodePtr> args)
        : Node(Kind::kAny, DepthOver(args)), name_(std::move(name)), args_(std::move(args)) {}

    bool Eval(const RecordView& record, Value* out) const override {
        std::vector<Value> values(args_.size());
        for (size_t i = 0; i < args_.size(); ++i) {
            if (!args_[i]->Eval(record, &values[i])) return false;
        }
        // The function is looked up at each evaluation, so one registered or replaced after
        // compiling is used, and one unregistered makes the call fail; the shared_ptr keeps it
        // alive during the call.
        const std::shared_ptr<const RecordHostFunction> function = FindHostFunction(name_);
        if (!function || !*function) return false;
        try {
            *out = (*function)(record, values);
        } catch (...) {
            return false;  // a host failure fails this evaluation, not the caller
        }
        // Date results are normalized, so invalid text becomes the empty date; text beyond
        // kMaxTextLength fails the evaluation.
        if (out->type == ValueType::kDate) out->text = NormalizeDate(out->text);
        return out->type != ValueType::kChar || out->text.size() <= kMaxTextLength;
    }

  private:
    std::string name_;
    std::vector<NodePtr> args_;
};

}  // namespace

NodePtr MakeCall(std::string_view name, std::vector<NodePtr> args, std::string* error) {
    // Names match without regard to case; error messages show the upper-case form.
    const std::string upper = UpperAscii(name);
    // Depth is checked before any node is built, so no node is made deeper than kMaxDepth.
    if (DepthOver(args) > kMaxDepth) return Refuse(error, "expression nested too deeply");
    const int count = static_cast<int>(args.size());
    // IF is accepted as another name for IIF.
    if (upper == "IIF" || upper == "IF") {
        if (count != 3) return Refuse(error, upper + "() takes 3 arguments");
        // A kAny condition passes here and is checked when IifNode evaluates it.
        if (args[0]->kind() != Kind::kLogical && args[0]->kind() != Kind::kAny) {
            return Refuse(error, upper + "() needs a logical condition");
        }
        return std::make_unique<IifNode>(std::move(args));
    }
    if (const Builtin* builtin = FindBuiltin(upper)) {
        const std::string shown(builtin->name);
        if (count < builtin->min_args || count > builtin->max_args) {
            return Refuse(
                error, shown + "() takes " + std::to_string(builtin->min_args) +
                           (builtin->max_args > builtin->min_args ? " to " + std::to_string(builtin->max_args)
                                                                  : "") +
                           " arguments, not " + std::to_string(count));
        }
        for (int i = 0; i < count; ++i) {
            const Kind wanted = builtin->args[i];
            const Kind given = args[i]->kind();
            // A kAny argument passes here; BuiltinNode::Eval checks its real type.
            if (wanted != Kind::kAny && given != Kind::kAny && given != wanted) {
                return Refuse(error, shown + "() argument " + std::to_string(i + 1) + " must be " +
                                         KindName(wanted) + ", not " + KindName(given));
            }
        }
        return std::make_unique<BuiltinNode>(*builtin, std::move(args));
    }
    // Host functions are tried only after built-ins, so a host name equal to a built-in or a
    // unique abbreviation of one is never called.
    if (FindHostFunction(upper)) return std::make_unique<HostNode>(upper, std::move(args));
    return Refuse(error, "unknown function " + upper + "()");
}

}  // namespace store::expr
