#pragma once
// The colorant-function text of a job (its @CNT text) as a person sees it when it gives no
// formula: the job keeps only its terse trace message, this says why in words one can act on.
#include <string>

class CZotable;

// Why `text` gives no formula (names are looked up in the colorant table of `tables`, which may
// be null): a malformed token, not pairs of colorant and quantity, a name no colorant has, a
// quantity that is not allowed, a colorant named twice, percentages, or only names set aside as
// external additives. Empty when it gives a formula.
std::string ColorantTextProblem(CZotable* tables, const std::string& text);
