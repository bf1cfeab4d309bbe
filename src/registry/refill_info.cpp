/*
 * Resets every member to its empty or zero value; the constructor calls it, so a new object starts
 * cleared.
 */
#include "registry/refill_info.h"

void Zo_RefillInfo::Clear() {
    m_sLotCode.clear();
    m_sText1.clear();
    m_sText2.clear();
    m_dQuantity = 0;
    m_lDispenserId = 0;
    m_sDispenserDescr.clear();
    m_ulDataId = 0;
    m_sDataDescr.clear();
    m_lColorantId = 0;
    m_sColorantDescr.clear();
    m_Tanks.clear();
    m_sDate.clear();
    m_sTime.clear();
}
