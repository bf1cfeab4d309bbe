#pragma once
// Index keys: the key expression of an index compiled against the table, and the bytes it
// stores per record. Keys compare with memcmp; numbers are encoded so that byte order is
// numeric order.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "store/expr/expression.h"
#include "store/ntx/ntx_format.h"

namespace store {

class IndexKey {
  public:
    // Compiles the key expression and sizes the key from its value on a blank record:
    // character keys take the length of that value (cut to the longest key a page holds), numeric keys the
    // width STR() would print, dates 8, logicals 1. Fails (null, *error set) on a bad
    // expression or a character key of length 0 (such as TRIM() of a field).
    static std::unique_ptr<IndexKey> Compile(std::string_view expr, const RecordView& schema,
                                             std::string* error);
    ~IndexKey();
    IndexKey(const IndexKey&) = delete;
    IndexKey& operator=(const IndexKey&) = delete;

    int KeySize() const { return key_size_; }
    int KeyDecimals() const { return key_decimals_; }
    ValueType Type() const { return type_; }
    const std::string& Text() const { return expression_->Text(); }

    // The key of the current record: exactly KeySize() bytes (character values blank padded
    // or cut). Plain fields and concatenations of fields take a path that skips the evaluator.
    void Make(const RecordView& record, std::string* key) const;

    // The bytes to search for a value given as text. Character: the text as given, cut to
    // KeySize() (a shorter text searches for a leading part). Numeric: the text read as a
    // number, printed with the key's width and decimals and encoded. Date and logical: the
    // text as given, cut to KeySize().
    std::string SeekKey(std::string_view value) const;

    // The value of a stored key as text: numeric keys decoded and printed with the key's
    // width and decimals, other keys as they are.
    std::string KeyText(std::string_view key) const;

  private:
    struct FieldSegment {
        int field;
        int length;
        bool is_date;
    };
    IndexKey(std::unique_ptr<Expression> expression, ValueType type, int key_size, int key_decimals,
             std::vector<FieldSegment> segments, int numeric_field);

    std::unique_ptr<Expression> expression_;
    ValueType type_;
    int key_size_;
    int key_decimals_;
    // Non-empty when the key is a concatenation of character/date fields.
    std::vector<FieldSegment> segments_;
    // >= 0 when the key is a single numeric field.
    int numeric_field_;
};

// The key bytes of number `value` in a numeric key of `size` bytes and `decimals` decimals:
// STR(value, size, decimals) with leading blanks as '0'; a negative value additionally has
// its '-' made '0' and every digit d mapped to 0x2C - d, so memcmp order is numeric order.
std::string EncodeNumericKey(double value, int size, int decimals);
// Writes the same bytes to out[0..size).
void EncodeNumericKeyTo(double value, int size, int decimals, char* out);
// The number a numeric key holds (0 for bytes that are not a numeric key, such as asterisks).
double DecodeNumericKey(std::string_view key);

}  // namespace store
