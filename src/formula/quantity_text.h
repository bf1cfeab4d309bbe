#pragma once
// How a colorant quantity is written into a formula text: the shortest faithful form of the
// value printed with a given number of decimals, in fixed or exponent form.
#include <string>

// Longest quantity text a formula accepts.
constexpr size_t kMaxQuantityText = 64;

// Replaces *text with `value` printed with `decimals` decimals (fixed form, or exponent form
// with an upper-case E), trailing zeros of the fraction and a bare point removed, and in exponent
// form the exponent's leading zeros dropped ("1.5E-3"), the whole exponent when it is zero.
// False, *text emptied, for a value that is not finite: a formula never holds "inf" or "nan".
bool QuantityText(double value, int decimals, bool exponent_form, std::string* text);

// The fewest decimals (0..6) that write `x` without loss; 7 when six are not enough.
int DecimalsNeeded(double x);
