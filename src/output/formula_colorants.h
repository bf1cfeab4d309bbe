#pragma once
// The colorants of a formula text found in a data set's colorant table, for the records that
// name each colorant by its code. A dispenser must get the whole formula or none of it, so the
// walk says where and why it stopped.
#include <cstdint>
#include <functional>
#include <string>

class CZotable;

// One colorant of a formula: id and quantity as the formula writes them, and the table's code.
struct CodedColorant {
    int32_t id = 0;
    std::string idText;
    std::string quantityText;
    std::string code;
};

// Hands each colorant of `frm`, with its code from the colorant table of `tables`, to `take`.
// 1 when every colorant was found. 0 for an empty formula, a colorant table that cannot be
// opened, an item that is no colorant id or has no quantity, or a colorant the table lacks: the
// walk stops there (what was taken is the formula up to it) and `*why`, when given, says which.
int WalkColorants(const std::string& frm, CZotable& tables,
                  const std::function<void(const CodedColorant&)>& take, std::string* why = nullptr);
