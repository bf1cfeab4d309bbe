#pragma once
// One refilling of a dispenser's colorant tank: which lot went into which tank(s), how much,
// and when.
#include <cstdint>
#include <string>
#include <vector>

struct Zo_RefillInfo {
    Zo_RefillInfo() { Clear(); }
    // Empties the texts and the tank list and sets the numbers to 0.
    void Clear();

    std::string m_sLotCode;
    // Two texts the caller may carry along with the event; the refilling table does not store them.
    std::string m_sText1;
    std::string m_sText2;
    double m_dQuantity;
    int32_t m_lDispenserId;
    std::string m_sDispenserDescr;
    uint32_t m_ulDataId;
    std::string m_sDataDescr;
    int32_t m_lColorantId;
    std::string m_sColorantDescr;
    std::vector<int32_t> m_Tanks;  // the tank (circuit) numbers the lot was poured into
    std::string m_sDate;           // "YYYYMMDD"
    std::string m_sTime;           // "HH:MM:SS"
};
