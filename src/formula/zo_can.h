#pragma once
// The can of a tinting job: its nominal size, whether that size is a weight, and the height
// limits of the dispensing head.
#include <cstdint>
#include <string>

#include "platform/canvas.h"

class CZotable;

struct Zo_Can {
    int32_t CanId = 0;
    double Nom_Q = 0.0;
    int H_min = 0;
    int H_max = 0;
    int CanWeight = 0;  // nonzero: Nom_Q is a weight
    std::string CanDescr;

    // Loads can `id` from Y_CANS: 1, or 0 with the record unchanged when it does not exist.
    int Set(int32_t id, CZotable& tables);
    void Clear();

    std::string DumpText(bool forCanvas) const;
    void CDump() const;
    void Dump(platform::Canvas* canvas, const platform::Font* font = nullptr) const;
};
