#pragma once
// The base paint of a tinting job: its table record, fill values per 1000 units of can size,
// the caller's custom fill values and, for a blended base, the base's own formula.
#include <cstdint>
#include <string>

#include "platform/canvas.h"

class CZotable;

struct Zo_Base {
    int32_t BasId = 0;  // 0 for a manual base
    double Spec_W = 0.0;
    double Fill_Q = 0.0;
    double Fill_W = 0.0;
    double Fill_QC = 0.0;  // custom fill quantity, 0 = none
    double Fill_WC = 0.0;  // custom fill weight, 0 = none
    std::string BaseCode;
    std::string BaseDescr;
    std::string BaseFrm;
    int BaseWeightMode = 0;
    int32_t BaseFrmId = 0;
    int BaseIsDispensable = 1;

    // Loads base `id` from Y_BASES (and its formula from Y_BASESFRM): 1, or 0 with the record
    // unchanged when the base does not exist.
    int Set(int32_t id, CZotable& tables);
    // A base that is no table record: only the formula and its weight mode, whichever is given.
    void SetAsManualBase(const char* formula, const int* weightMode);
    void Clear();

    std::string DumpText(bool forCanvas) const;
    void CDump() const;
    void Dump(platform::Canvas* canvas, const platform::Font* font = nullptr) const;
};
