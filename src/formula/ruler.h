#pragma once
// A sub-product's ruler: factors that correct formula quantities per base ("BA") and per
// colorant ("CO"), found by rule type and id.
#include <cstdint>
#include <optional>

class Wdbase;

// The factor of rule `type` for `id` on the open ruler table, which keeps its type-and-id index
// selected afterwards; nothing when there is no such rule or its factor cannot be read.
std::optional<double> RulerLookup(Wdbase* ruler, const char* type, int32_t id);
