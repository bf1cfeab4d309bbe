#pragma once
// A record of an open table, as index keys and filters see it: the table's fields over a
// buffer holding one record's bytes.
#include <cstdint>

#include "store/dbf/dbf_file.h"
#include "store/expr/expression.h"

namespace store {

class DbfRecordView : public RecordView {
  public:
    explicit DbfRecordView(const DbfFile& file) : file_(file) {}
    // `record` holds the file's RecordLength() bytes and must outlive its use.
    void Set(const char* record, int32_t recno) {
        record_ = record;
        recno_ = recno;
    }

    int FieldIndex(std::string_view name) const override { return file_.FieldIndex(name); }
    char FieldType(int field) const override { return file_.Field(field).type; }
    int FieldLength(int field) const override { return file_.Field(field).length; }
    int FieldDecimals(int field) const override { return file_.Field(field).decimals; }
    std::string_view FieldBytes(int field) const override {
        const DbfField& f = file_.Field(field);
        return std::string_view(record_ + f.offset, static_cast<size_t>(f.length));
    }
    bool IsDeleted() const override { return record_[0] == '*'; }
    int32_t RecordNumber() const override { return recno_; }

  private:
    const DbfFile& file_;
    const char* record_ = nullptr;
    int32_t recno_ = 0;
};

}  // namespace store
