#pragma once
// An in-memory record with a declared field list, for exercising expressions without a table.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "store/expr/expression.h"

namespace testing_support {

struct TestField {
    std::string name;
    char type;
    int length;
    int decimals;
};

class TestRecord : public store::RecordView {
  public:
    // Each field starts as `length` blanks, so FieldBytes always returns exactly the declared
    // length, even for fields that were never set.
    explicit TestRecord(std::vector<TestField> fields) : fields_(std::move(fields)) {
        for (const TestField& field : fields_) bytes_.emplace_back(field.length, ' ');
    }

    // Stores `text` as the field's raw bytes: blank padded on the right (left for N fields,
    // which stand right-aligned) and cut to the field length.
    TestRecord& Set(std::string_view name, std::string_view text) {
        // An unknown name gives -1, which fields_.at rejects by throwing std::out_of_range.
        const int field = FieldIndex(name);
        const size_t length = static_cast<size_t>(fields_.at(field).length);
        text = text.substr(0, length);
        std::string& bytes = bytes_.at(field);
        const bool right_aligned = fields_[field].type == 'N';
        bytes.assign(length, ' ');
        // For example, "42" into an N field of length 5 becomes "   42", and "123456" becomes
        // "12345".
        bytes.replace(right_aligned ? length - text.size() : 0, text.size(), text);
        return *this;
    }
    TestRecord& SetDeleted(bool deleted) {
        deleted_ = deleted;
        return *this;
    }
    TestRecord& SetRecordNumber(int32_t number) {
        record_number_ = number;
        return *this;
    }

    // Matching ignores ASCII case, and the first matching field wins.
    int FieldIndex(std::string_view name) const override {
        for (size_t i = 0; i < fields_.size(); ++i) {
            if (SameName(fields_[i].name, name)) return static_cast<int>(i);
        }
        return -1;
    }
    char FieldType(int field) const override { return fields_.at(field).type; }
    int FieldLength(int field) const override { return fields_.at(field).length; }
    int FieldDecimals(int field) const override { return fields_.at(field).decimals; }
    std::string_view FieldBytes(int field) const override { return bytes_.at(field); }
    bool IsDeleted() const override { return deleted_; }
    int32_t RecordNumber() const override { return record_number_; }

  private:
    static bool SameName(std::string_view a, std::string_view b) {
        if (a.size() != b.size()) return false;
        for (size_t i = 0; i < a.size(); ++i) {
            auto upper = [](char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c; };
            if (upper(a[i]) != upper(b[i])) return false;
        }
        return true;
    }

    std::vector<TestField> fields_;
    std::vector<std::string> bytes_;
    bool deleted_ = false;
    // A fresh record counts as record 1 and not deleted.
    int32_t record_number_ = 1;
};

}  // namespace testing_support
