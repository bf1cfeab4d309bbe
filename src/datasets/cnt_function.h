#pragma once
// The record-store function CX that child-definition filters call to test the formula of the
// record in hand: CX(1, kind, id) is "1" when the record's FORMULA holds colorant `id` (kind "F")
// or holds it and no other colorant (kind "S"), else "0". A colorant is held when its amount in
// the formula is above 0. A record without a FORMULA field, a malformed formula text, or
// arguments other than (1, "F" or "S", a decimal id) give "0".
#include <vector>

#include "store/expr/expression.h"

// The name filters call.
inline constexpr const char* kCntFunctionName = "CX";

// Registers CX with the record store (again, should something have replaced it); calling it
// twice changes nothing. Filters holding a colorant-function call compile only after it.
void RegisterCntFunction();

// CX itself, for the registry and for tests.
store::Value EvaluateCntFunction(const store::RecordView& record, const std::vector<store::Value>& args);
