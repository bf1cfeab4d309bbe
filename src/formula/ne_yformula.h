#pragma once
#include <cstdint>
#include <memory>

#include "formula/yformula.h"

// A yformula on the heap, for callers that cannot hold the class itself.
class NEyformula {
  public:
    NEyformula();
    ~NEyformula();
    NEyformula(const NEyformula&) = delete;
    NEyformula& operator=(const NEyformula&) = delete;

    int count();
    int parse(int32_t* ids, double* quantities);
    int read(Wdbase* table, Wdbase* ruler);
    int set(const char* text);

  private:
    std::unique_ptr<yformula> formula_;
};
