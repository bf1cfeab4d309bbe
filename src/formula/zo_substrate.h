#pragma once
// The substrate a paint goes on, with an optional custom background colour given by its name
// and a 16-point reflectance curve.
#include <cstdint>
#include <string>

#include "platform/canvas.h"

struct Zo_Substrate {
    static constexpr int kReflectancePoints = 16;

    Zo_Substrate() { Clear(); }

    int32_t GetID() const { return m_Id; }
    // False for an id below 1.
    bool SetID(int32_t id);
    bool HasCustomColor() const { return m_bCustomColor; }
    // False, nothing stored, when the substrate has no id or a value is negative or not a number.
    bool SetCustomBackColor(const std::string& name, const double values[kReflectancePoints]);
    // Copies out whichever of name and values is asked for; returns the custom colour flag.
    bool GetCustomBackColor(std::string* name, double values[kReflectancePoints]) const;
    void ResetCustomBackColor();
    void Clear();

    std::string DumpText() const;
    void CDump() const;
    void Dump(platform::Canvas* canvas, const platform::Font* font = nullptr) const;

  private:
    int32_t m_Id;
    std::string m_sCustomColorName;
    double m_dCustomColorReflect[kReflectancePoints];
    bool m_bCustomColor;
};
