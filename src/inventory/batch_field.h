#pragma once
// One field of a leftover batch: its value and whether a batch must have it set to be valid.
#include <ctime>

template <typename T>
class CZo_BatchField {
  public:
    CZo_BatchField() : m_Value() {}
    explicit CZo_BatchField(const T& value) : m_Value(value) {}
    virtual ~CZo_BatchField() = default;

    const T& Get() const { return m_Value; }
    void Set(const T& value) { m_Value = value; }
    bool IsRequired() const { return m_bRequired; }
    void SetRequired(bool required) { m_bRequired = required; }

  private:
    bool m_bRequired = false;
    T m_Value;
};

// Calendar dates of a batch are std::tm with the full year (2024) and the month 1 to 12.
using CZo_BatchDate = CZo_BatchField<std::tm>;
