/*
 * Keeps a batch's fields, each a value with a required flag. Each setter marks the batch modified
 * only when its value actually changes. ValidateBatch rejects a batch when any required field is
 * empty. ConvertQuantity switches the quantity between weight mode and the other mode using a
 * stored factor, going through the setters so the modified flag stays accurate.
 */
#include "inventory/batch.h"

#include "platform/clock.h"

namespace {

// Only the six date and time parts are compared, so dates that differ just in tm_wday, tm_yday or
// tm_isdst count as the same and do not mark the batch modified.
bool Same(const std::tm& a, const std::tm& b) {
    return a.tm_year == b.tm_year && a.tm_mon == b.tm_mon && a.tm_mday == b.tm_mday &&
           a.tm_hour == b.tm_hour && a.tm_min == b.tm_min && a.tm_sec == b.tm_sec;
}

// Every other field type uses ==, which means quantities are compared exactly as doubles.
template <typename T>
bool Same(const T& a, const T& b) {
    return a == b;
}

bool DateMissing(const CZo_BatchDate& date) {
    const std::tm& d = date.Get();
    // A required date counts as missing only when its day, month and year are all negative. A date
    // with just one of them negative passes.
    return date.IsRequired() && d.tm_mday < 0 && d.tm_mon < 0 && d.tm_year < 0;
}

bool TextMissing(const CZo_BatchField<std::string>& text) { return text.IsRequired() && text.Get().empty(); }

}  // namespace

// std::tm counts years from 1900 and months from 0. The result holds the calendar year and months
// 1 to 12, so a tm_mon of 0 becomes 1.
std::tm BatchDate(const std::tm& when) {
    std::tm date = when;
    date.tm_year += 1900;
    date.tm_mon += 1;
    return date;
}

CZo_Batch::CZo_Batch() {
    // All three dates start from the same local time, which is read once.
    const std::tm now = BatchDate(platform::LocalTime(nullptr));
    m_ProdDate.Set(now);
    m_ExpDate.Set(now);
    m_ReflSettingDate.Set(now);
}

template <typename T>
void CZo_Batch::Change(CZo_BatchField<T>& field, const T& value) {
    // The flag is only ever set here, never cleared, so assigning an equal value leaves it as it
    // was.
    if (!Same(field.Get(), value)) m_bModified = true;
    field.Set(value);
}

void CZo_Batch::SetBatchAbsID(long id) { Change(m_BatchAbsID, id); }
void CZo_Batch::SetBatchIndex(int index) { Change(m_BatchIndex, index); }
void CZo_Batch::SetBatchName(const std::string& name) { Change(m_BatchName, name); }
void CZo_Batch::SetFrmRefl(const std::string& reflectance) { Change(m_FrmRefl, reflectance); }
void CZo_Batch::SetFrmBarCode(const std::string& barcode) { Change(m_FrmBarCode, barcode); }
void CZo_Batch::SetLocationX(const std::string& location) { Change(m_LocationX, location); }
void CZo_Batch::SetLocationY(const std::string& location) { Change(m_LocationY, location); }
void CZo_Batch::SetLocationZ(const std::string& location) { Change(m_LocationZ, location); }
void CZo_Batch::SetQuality(const std::string& quality) { Change(m_Quality, quality); }
void CZo_Batch::SetComment(const std::string& comment) { Change(m_Comment, comment); }
void CZo_Batch::SetQuantity(double quantity) { Change(m_Quantity, quantity); }
void CZo_Batch::SetWeightMode(bool weight) { Change(m_WeightMode, weight); }
void CZo_Batch::SetProdDate(const std::tm& date) { Change(m_ProdDate, date); }
void CZo_Batch::SetExpDate(const std::tm& date) { Change(m_ExpDate, date); }
void CZo_Batch::SetReflSettingDate(const std::tm& date) { Change(m_ReflSettingDate, date); }

bool CZo_Batch::ValidateBatch() const {
    // For the id, the index and the quantity, a value of zero counts as missing when the field is
    // required.
    if (m_BatchAbsID.IsRequired() && m_BatchAbsID.Get() == 0) return false;
    if (m_BatchIndex.IsRequired() && m_BatchIndex.Get() == 0) return false;
    if (DateMissing(m_ProdDate) || DateMissing(m_ExpDate) || DateMissing(m_ReflSettingDate)) return false;
    for (const auto* text : {&m_BatchName, &m_Comment, &m_FrmBarCode, &m_FrmRefl, &m_LocationX, &m_LocationY,
                             &m_LocationZ, &m_Quality}) {
        if (TextMissing(*text)) return false;
    }
    return !(m_Quantity.IsRequired() && m_Quantity.Get() == 0.0);
}

bool CZo_Batch::ConvertQuantity(bool toWeight) {
    // When the batch is already in the requested mode the call succeeds without changing anything
    // or marking the batch modified.
    if (m_WeightMode.Get() == toWeight) return true;
    // A zero factor fails and leaves both the quantity and the mode untouched, rather than
    // dividing by zero.
    if (m_dToWeightFactor == 0.0) return false;
    const double quantity = m_Quantity.Get();
    // For example, with a factor of 1.5, a quantity of 2 becomes 3 in weight mode and 3 turns back
    // into 2. The quantity is set before the mode, and each setter can mark the batch modified.
    SetQuantity(toWeight ? quantity * m_dToWeightFactor : quantity * (1.0 / m_dToWeightFactor));
    SetWeightMode(toWeight);
    return true;
}
