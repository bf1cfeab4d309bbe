#pragma once
// A table layout the library writes (the archive's, the history's): the field descriptors in
// order, ending with an empty entry as the record store expects, and the changes a run makes
// to it (a switch that widens one field, a stored table whose text fields are wider).
#include <cstdint>
#include <initializer_list>
#include <vector>

#include "store/wdbase.h"

class FieldList {
  public:
    FieldList(std::initializer_list<WDBASE_FIELD> fields);
    // The entries of `fields` up to the first whose name is empty or whose length is 0.
    explicit FieldList(const WDBASE_FIELD* fields);

    // The descriptors, ending with an entry whose name is empty.
    const WDBASE_FIELD* data() const { return fields_.data(); }
    int size() const { return static_cast<int>(fields_.size()) - 1; }
    // The entry named `name` (any case), null when none is.
    WDBASE_FIELD* Find(const char* name);
    // Sets the length of field `name`; false when there is no such field.
    bool SetLength(const char* name, uint16_t length);

  private:
    std::vector<WDBASE_FIELD> fields_;
};
