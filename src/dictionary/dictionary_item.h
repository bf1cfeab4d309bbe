#pragma once
// The arrays of one loaded dictionary item: kind flags, target fields, source fields and the
// work pairs, each owned here and handed out as borrowed views.
#include <memory>

#include "dictionary/dictionary_file.h"
#include "dictionary/table_set_ex.h"

namespace dictionary {

class DictionaryArrays {
  public:
    bool loaded() const { return target_ != nullptr; }
    int count() const { return count_; }

    // Replaces the arrays with the structure of `table`: target fields as the dictionary gives
    // them, source fields and work pairs zero-filled, each field list ended by an empty entry.
    void Build(const DictionaryTable& table);
    void Clear();
    YTABLE_DICTIONARY View() const;

  private:
    int count_ = 0;
    std::unique_ptr<YTABLE_KINDFLAGS[]> kinds_;
    std::unique_ptr<WDBASE_FIELD[]> target_;
    std::unique_ptr<WDBASE_FIELD[]> source_;
    std::unique_ptr<int32_t[]> work_;
};

}  // namespace dictionary
