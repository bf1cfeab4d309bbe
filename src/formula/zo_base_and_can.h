#pragma once
// A base in a can: what a formula is resized to.
#include <cstdint>

#include "formula/zo_base.h"
#include "formula/zo_can.h"

struct Zo_BaseAndCan : Zo_Base, Zo_Can {
    // A can id above 0 loads the can; a base id of at least 1 loads the base and its result is
    // the result; otherwise the can's result (0 when no can was asked for).
    int Set(int32_t baseId, int32_t canId, CZotable& tables);

    // The base quantity in the can (custom fill when set) and its weight: 1 when the quantity
    // is above 0.
    int GetCurrentFillQuantity(double& quantity, double& weight) const;
    int HasCustomQuantities() const;
    void Clear();

    std::string DumpText(bool forCanvas) const;
    void CDump() const;
    void Dump(platform::Canvas* canvas, const platform::Font* font = nullptr) const;
};
