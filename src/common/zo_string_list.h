#pragma once
// A list of owned texts, grown 32 entries at a time, that trims what it stores on request.
#include <string>

#include "common/zo_array.h"

class Zo_StringList {
  public:
    // Stores a copy of `text` (null: an empty text) without white space on the left and/or right.
    // 1 when stored, 0 when memory runs out.
    int append(const char* text, bool trim_left, bool trim_right);

    // The text at `position`, "" outside the list.
    std::string operator[](int position) const { return items_[position]; }
    int n() const { return items_.n(); }
    int capacity() const { return items_.capacity(); }
    void clear() { items_.clear(); }

  private:
    Zo_Array<std::string, 0> items_;
};
