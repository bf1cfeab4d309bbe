#pragma once
// A leftover batch of tinted paint kept for later use: its name, where it is stored, its quality,
// its quantity (a volume or a weight) and its dates. Setters mark the batch modified when the value
// changes; the storage manager writes only modified batches of a new formula.
#include <ctime>
#include <string>

#include "inventory/batch_field.h"

class CZo_Batch {
  public:
    // Numbers 0, texts empty, volume, the three dates now, no conversion factor, not modified.
    CZo_Batch();
    virtual ~CZo_Batch() = default;

    long GetBatchAbsID() const { return m_BatchAbsID.Get(); }
    void SetBatchAbsID(long id);
    int GetBatchIndex() const { return m_BatchIndex.Get(); }
    void SetBatchIndex(int index);
    std::string GetBatchName() const { return m_BatchName.Get(); }
    void SetBatchName(const std::string& name);
    std::string GetFrmRefl() const { return m_FrmRefl.Get(); }
    void SetFrmRefl(const std::string& reflectance);
    std::string GetFrmBarCode() const { return m_FrmBarCode.Get(); }
    void SetFrmBarCode(const std::string& barcode);
    std::string GetLocationX() const { return m_LocationX.Get(); }
    void SetLocationX(const std::string& location);
    std::string GetLocationY() const { return m_LocationY.Get(); }
    void SetLocationY(const std::string& location);
    std::string GetLocationZ() const { return m_LocationZ.Get(); }
    void SetLocationZ(const std::string& location);
    std::string GetQuality() const { return m_Quality.Get(); }
    void SetQuality(const std::string& quality);
    std::string GetComment() const { return m_Comment.Get(); }
    void SetComment(const std::string& comment);
    double GetQuantity() const { return m_Quantity.Get(); }
    void SetQuantity(double quantity);
    bool GetWeightMode() const { return m_WeightMode.Get(); }
    void SetWeightMode(bool weight);
    std::tm GetProdDate() const { return m_ProdDate.Get(); }
    void SetProdDate(const std::tm& date);
    std::tm GetExpDate() const { return m_ExpDate.Get(); }
    void SetExpDate(const std::tm& date);
    std::tm GetReflSettingDate() const { return m_ReflSettingDate.Get(); }
    void SetReflSettingDate(const std::tm& date);

    bool IsModified() const { return m_bModified; }
    void SetIsModify(bool modified) { m_bModified = modified; }
    bool UseFormulaRefl() const { return m_bUseFormulaRefl; }
    void SetUseFormulaRefl(bool use) { m_bUseFormulaRefl = use; }
    // Weight per volume of the batch's paint (0: not known).
    double GetToWeightConversionFactor() const { return m_dToWeightFactor; }
    void SetToWeightConversionFactor(double factor) { m_dToWeightFactor = factor; }

    // Which fields ValidateBatch insists on.
    void RequireBatchAbsID(bool on) { m_BatchAbsID.SetRequired(on); }
    void RequireBatchIndex(bool on) { m_BatchIndex.SetRequired(on); }
    void RequireBatchName(bool on) { m_BatchName.SetRequired(on); }
    void RequireComment(bool on) { m_Comment.SetRequired(on); }
    void RequireExpDate(bool on) { m_ExpDate.SetRequired(on); }
    void RequireFrmBarCode(bool on) { m_FrmBarCode.SetRequired(on); }
    void RequireFrmRefl(bool on) { m_FrmRefl.SetRequired(on); }
    void RequireLocationX(bool on) { m_LocationX.SetRequired(on); }
    void RequireLocationY(bool on) { m_LocationY.SetRequired(on); }
    void RequireLocationZ(bool on) { m_LocationZ.SetRequired(on); }
    void RequireProdDate(bool on) { m_ProdDate.SetRequired(on); }
    void RequireQuality(bool on) { m_Quality.SetRequired(on); }
    void RequireQuantity(bool on) { m_Quantity.SetRequired(on); }
    void RequireReflSettingDate(bool on) { m_ReflSettingDate.SetRequired(on); }
    // Kept for callers; a weight mode is always set, so it is never tested.
    void RequireWeightMode(bool on) { m_WeightMode.SetRequired(on); }

    // False when a required field is unset: an id or index of 0, an empty text, a quantity of 0,
    // a date whose day, month and year are all negative.
    bool ValidateBatch() const;
    // Brings the quantity to a weight (or a volume) with the conversion factor. True when it
    // already is one; false, unchanged, without a factor.
    bool ConvertQuantity(bool toWeight);

  private:
    template <typename T>
    void Change(CZo_BatchField<T>& field, const T& value);

    CZo_BatchField<long> m_BatchAbsID;
    CZo_BatchField<int> m_BatchIndex;
    CZo_BatchField<std::string> m_BatchName;
    CZo_BatchField<std::string> m_FrmRefl;
    CZo_BatchField<std::string> m_FrmBarCode;
    CZo_BatchField<std::string> m_LocationX;
    CZo_BatchField<std::string> m_LocationY;
    CZo_BatchField<std::string> m_LocationZ;
    CZo_BatchField<std::string> m_Quality;
    CZo_BatchField<std::string> m_Comment;
    CZo_BatchField<double> m_Quantity;
    CZo_BatchField<bool> m_WeightMode;
    CZo_BatchDate m_ProdDate;
    CZo_BatchDate m_ExpDate;
    CZo_BatchDate m_ReflSettingDate;
    double m_dToWeightFactor = 0.0;
    bool m_bModified = false;
    bool m_bUseFormulaRefl = false;
};

// `when` (a std::tm as the clock gives it) as a batch date: full year, month 1 to 12.
std::tm BatchDate(const std::tm& when);
