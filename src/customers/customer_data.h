#pragma once
// One customer of the shop's register: an id and seven texts.
#include <cstdint>
#include <string>

class zo_CustomerData {
  public:
    zo_CustomerData() = default;

    // The same person: the seven texts match exactly (case counts); the id does not take part,
    // so a customer typed in again compares equal to the one already registered.
    bool operator==(const zo_CustomerData& other) const;
    bool operator!=(const zo_CustomerData& other) const { return !(*this == other); }

    int32_t m_lId = 0;  // 0 until the customer is registered
    std::string m_sSurname;
    std::string m_sFirstname;
    std::string m_sAddress;
    std::string m_sZipCode;
    std::string m_sCity;
    std::string m_sEmail;
    std::string m_sPhone;
};
