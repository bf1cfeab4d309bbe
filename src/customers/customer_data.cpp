/*
 * Compares customers by their seven texts alone, with std::string equality, stopping at the first
 * difference.
 */
#include "customers/customer_data.h"

bool zo_CustomerData::operator==(const zo_CustomerData& other) const {
    return m_sSurname == other.m_sSurname && m_sFirstname == other.m_sFirstname &&
           m_sAddress == other.m_sAddress && m_sZipCode == other.m_sZipCode && m_sCity == other.m_sCity &&
           m_sEmail == other.m_sEmail && m_sPhone == other.m_sPhone;
}
