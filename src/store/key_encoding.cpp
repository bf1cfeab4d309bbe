/*
 * Builds index keys from records and converts numbers to and from key bytes that sort in numeric
 * order. Compile evaluates the expression once on a BlankRecord to fix the key's type, size and
 * decimals. It also notes when the expression consists only of fields, so Make can copy field
 * bytes or parse one number without running the evaluator. The numeric encoding pads STR()-style
 * text with zeros and remaps the digits of negatives, and DecodeNumericKey reverses it; SeekKey
 * and KeyText use that pair to turn user text into key bytes and back.
 */
#include "store/key_encoding.h"

#include <algorithm>
#include <cstring>

#include "store/dbf/xbase_number.h"
#include "store/expr/expression_date.h"
#include "store/expr/expression_node.h"

namespace store {
namespace {

// The table's fields with every byte blank: a freshly appended record. Keys are sized on it.
class BlankRecord : public RecordView {
  public:
    // Holds a reference, so the schema must outlive the BlankRecord.
    explicit BlankRecord(const RecordView& schema) : schema_(schema) {}
    int FieldIndex(std::string_view name) const override { return schema_.FieldIndex(name); }
    char FieldType(int field) const override { return schema_.FieldType(field); }
    int FieldLength(int field) const override { return schema_.FieldLength(field); }
    int FieldDecimals(int field) const override { return schema_.FieldDecimals(field); }
    std::string_view FieldBytes(int field) const override {
        // One shared blank buffer grows to the longest field asked for, and a negative length
        // counts as 0; a returned view stays valid only until a longer field grows the buffer.
        blanks_.resize(std::max(blanks_.size(), static_cast<size_t>(std::max(FieldLength(field), 0))), ' ');
        return std::string_view(blanks_).substr(0, std::max(FieldLength(field), 0));
    }
    bool IsDeleted() const override { return false; }
    int32_t RecordNumber() const override { return 1; }

  private:
    const RecordView& schema_;
    mutable std::string blanks_;
};

// The digits of a negative number map to 0x2C - d so that larger magnitudes sort lower.
char NegativeDigit(char c) { return c >= '0' && c <= '9' ? static_cast<char>(0x2C - (c - '0')) : c; }

// Accepts the type letter in either case, e.g. 'D' or 'd'.
bool IsUpperCaseType(const RecordView& schema, int field, char type) {
    const char t = schema.FieldType(field);
    return t == type || t == type + ('a' - 'A');
}

// Cuts the bytes to size or pads them with blanks, so the key is exactly size bytes; size must not
// be negative.
void CopyPadded(std::string_view bytes, int size, std::string* key) {
    const size_t n = std::min(bytes.size(), static_cast<size_t>(size));
    key->assign(bytes.data(), n);
    key->append(size - n, ' ');
}

}  // namespace

// Trace for -12.5, size 6, 1 decimal: " -12.5" becomes "0-12.5", then "0012.5", then ",,+*.'" ('0'
// maps to ',', '1' to '+', '2' to '*', '5' to '\''). -3.0 gives ",,,).,"; at index 2, '+' sorts
// below ',', so -12.5 sorts lower, and every negative sorts below the positives, which start at
// '0'.
void EncodeNumericKeyTo(double value, int size, int decimals, char* out) {
    FormatNumberTo(value, size, decimals, out);
    int i = 0;
    while (i < size && out[i] == ' ') out[i++] = '0';
    // Only the first non-blank character is tested, so unsigned output stays as plain digits.
    if (i < size && out[i] == '-') {
        out[i] = '0';
        for (int k = 0; k < size; ++k) out[k] = NegativeDigit(out[k]);
    }
}

std::string EncodeNumericKey(double value, int size, int decimals) {
    // A size below 1 gives an empty key.
    if (size < 1) return std::string();
    std::string key(size, ' ');
    EncodeNumericKeyTo(value, size, decimals, key.data());
    return key;
}

double DecodeNumericKey(std::string_view key) {
    // A negative key always starts with ',', because its first character is a padding zero or the
    // former '-' made '0'; any other key is parsed as it stands.
    if (key.empty() || key[0] != ',') return ParseNumber(key);
    std::string text = "-";
    // '#' to ',' are the images of the digits 9 to 0, and other bytes such as '.' are kept, e.g.
    // ",,+*.'" becomes "-0012.5".
    for (char c : key) text.push_back(c >= '#' && c <= ',' ? static_cast<char>('0' + (0x2C - c)) : c);
    return ParseNumber(text);
}

std::unique_ptr<IndexKey> IndexKey::Compile(std::string_view expr, const RecordView& schema,
                                            std::string* error) {
    std::string message;
    std::unique_ptr<Expression> expression = Expression::Compile(expr, schema, &message);
    // Sets *error, when given, and yields a null pointer.
    auto refuse = [&](const std::string& why) {
        if (error) *error = why;
        return nullptr;
    };
    if (!expression) return refuse(message);
    Value blank;
    // The blank record stands in for a freshly appended one, and its value fixes the type and
    // width used for every record.
    if (!expression->Evaluate(BlankRecord(schema), &blank)) return refuse("the key cannot be evaluated");
    int size = 0;
    int decimals = 0;
    switch (blank.type) {
        case ValueType::kChar:
            // A character key longer than ntx::kMaxKeySize is cut, and Make cuts each key to the
            // same size.
            size = std::min(static_cast<int>(blank.text.size()), ntx::kMaxKeySize);
            break;
        case ValueType::kNumber:
            size = std::min(blank.width, ntx::kMaxKeySize);
            decimals = blank.decimals;
            break;
        case ValueType::kDate:
            size = 8;
            break;
        case ValueType::kLogical:
            size = 1;
            break;
    }
    if (size <= 0) return refuse("the key has no length on a blank record");

    std::vector<int> fields;
    std::vector<FieldSegment> segments;
    int numeric_field = -1;
    // When the root consists only of fields, a single numeric field or any run of character or
    // date fields takes a fast path in Make; anything else leaves both empty and goes through the
    // evaluator.
    if (expression->Root().PlainFields(&fields)) {
        if (fields.size() == 1 && blank.type == ValueType::kNumber) {
            numeric_field = fields[0];
        } else if (blank.type == ValueType::kChar || blank.type == ValueType::kDate) {
            for (int field : fields) {
                // Date fields are flagged so that Make can put the empty date in place of bytes
                // that are not a valid date.
                segments.push_back({field, schema.FieldLength(field), IsUpperCaseType(schema, field, 'D')});
            }
        }
    }
    return std::unique_ptr<IndexKey>(
        new IndexKey(std::move(expression), blank.type, size, decimals, std::move(segments), numeric_field));
}

IndexKey::IndexKey(std::unique_ptr<Expression> expression, ValueType type, int key_size, int key_decimals,
                   std::vector<FieldSegment> segments, int numeric_field)
    : expression_(std::move(expression)),
      type_(type),
      key_size_(key_size),
      key_decimals_(key_decimals),
      segments_(std::move(segments)),
      numeric_field_(numeric_field) {}

IndexKey::~IndexKey() = default;

void IndexKey::Make(const RecordView& record, std::string* key) const {
    // Fast path: the field bytes are appended in order, then padded or cut to key_size_, e.g.
    // fields of 10 and 8 bytes fill an 18-byte key.
    if (!segments_.empty()) {
        key->clear();
        for (const FieldSegment& segment : segments_) {
            const std::string_view bytes = record.FieldBytes(segment.field);
            if (segment.is_date && !expr::IsValidDate(bytes)) {
                key->append(expr::kEmptyDate);
            } else {
                key->append(bytes);
            }
        }
        key->resize(key_size_, ' ');
        return;
    }
    // Sized first, because the numeric and evaluated paths write in place.
    key->resize(key_size_);
    if (numeric_field_ >= 0) {
        EncodeNumericKeyTo(ParseNumber(record.FieldBytes(numeric_field_)), key_size_, key_decimals_,
                           key->data());
        return;
    }
    Value value;
    // An evaluation failure, or a value of a different type than at compile time, gives an
    // all-blank key.
    const bool ok = expression_->Evaluate(record, &value) && value.type == type_;
    if (!ok) {
        std::memset(key->data(), ' ', key_size_);
        return;
    }
    switch (type_) {
        case ValueType::kNumber:
            EncodeNumericKeyTo(value.number, key_size_, key_decimals_, key->data());
            break;
        case ValueType::kLogical:
            (*key)[0] = value.logical ? 'T' : 'F';
            break;
        case ValueType::kChar:
        case ValueType::kDate:
            CopyPadded(value.text, key_size_, key);
            break;
    }
}

std::string IndexKey::SeekKey(std::string_view value) const {
    // Numeric text is re-encoded at the key's width and decimals, so that it compares byte for
    // byte with the stored keys.
    if (type_ == ValueType::kNumber) return EncodeNumericKey(ParseNumber(value), key_size_, key_decimals_);
    return std::string(value.substr(0, key_size_));
}

std::string IndexKey::KeyText(std::string_view key) const {
    // Negative keys are decoded before printing, so the text shows the number rather than its
    // remapped digits.
    if (type_ == ValueType::kNumber) return FormatNumber(DecodeNumericKey(key), key_size_, key_decimals_);
    return std::string(key);
}

}  // namespace store
