#pragma once
// The complete record of one tinting job: data set, product and sub-product, base and can,
// colour and formula with the quantity it refers to, units, colorimetry, base formula,
// substrate, shelf positions, dispenser levels, shop, user and customer, information lists,
// barcodes and tinting times. A plain value: every field is held by value and copied deeply.
//
// The job is exchanged as a text of @TAG lines (Write / TxtRead / Read), resolved against the
// tables of its data set (FillUp, the table setters) and captured from or laid onto a table set
// (Frieze / Defrieze).
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "formula/zo_base.h"
#include "formula/zo_frm.h"
#include "formula/zo_substrate.h"
#include "formula/zo_units.h"
#include "job/job_side_records.h"
#include "job/zo_frm_info.h"
#include "platform/canvas.h"

class CZotable;
class Wdbase;

enum HF_DATASOURCE_TYPE : int {
    HF_SOURCE_STANDARD = 0,
    HF_SOURCE_CUSTOM = 1,
    HF_SOURCE_MANUAL = 2,
    HF_SOURCE_COLOUR_MATCHING = 3,
    HF_SOURCE_REMOTE = 4,
    HF_SOURCE_REMOTEFIXED = 5,
    HF_SOURCE_CORRECTION_OLD_CAN = 6,
    HF_SOURCE_CORRECTION_NEW_CAN = 7,
    HF_SOURCE_LAST = 9,  // no source has the value 8, which some callers use like a standard one
};

// How the quantities of a colorant-function text are given.
enum cnt_modes : int { CNT_MODE_AMOUNTS = 0, CNT_MODE_RPC = 1, CNT_MODE_NPC = 2 };

// One level text sent back by a dispenser, with the dispenser (slave) it came from.
struct HFDspLevel {
    int32_t id = 0;
    std::string text;
};

class HFormula {
  public:
    static constexpr int kMaxDspLevels = 6;
    static constexpr int kReflectancePoints = 16;
    static constexpr int kUnsetShelf = -10;

    HFormula();
    HFormula(const HFormula& other);
    // Copies every member except the colorant-function texts (left empty), the last line
    // copies (the target keeps its own) and the tinting times (left empty); the tinted formula
    // is what the source's GetFrt gives.
    HFormula& operator=(const HFormula& other);
    virtual ~HFormula();

    // While 0, @FRA lines are not read and colorant-function texts set no external additives.
    static int AcceptExtAdditive;
    static int LiveInstances() { return InstanceCounter; }

    void Empty() { Clear(); }

    // --- getters (every output pointer may be null) -------------------------------------
    int32_t GetPrd(std::string* text) const;
    int32_t GetSpd(std::string* text) const;
    int32_t GetClr(std::string* text) const;
    int32_t GetBas(std::string* text, double* fillQ, double* fillW) const;
    int32_t GetCan(std::string* text, double* nomQ, int* canWeight) const;
    int GetFrm(std::string* text, double* refQty) const;
    int GetFrt(std::string* text, double* refQty) const;
    int GetCir(std::string* text, double* refQty) const;
    int GetLog(std::string* text) const;
    uint32_t GetDataId(std::string* descr) const;
    int GetVlUnits(double* unit, double* fraction, double* fraction2) const;
    int GetWgUnits(double* unit, double* fraction, double* fraction2) const;
    int GetWeightMode() const { return m_bWeightMode; }
    int GetX02(double xyz[3], double refl[kReflectancePoints]) const;
    int GetX10(double xyz[3], double refl[kReflectancePoints]) const;
    int GetShlPos(int pos[3]) const;
    int GetShlPosEx(int pos[3]) const;
    int GetPlg(int* plg) const;
    int GetPnc(int* pnc) const;
    int GetLqnt() const { return m_Lqnt; }
    int32_t GetCustomer(std::string* first, std::string* second, std::string* third) const;
    HF_DATASOURCE_TYPE GetFormulaSource() const { return m_Source; }
    void GetRemoteSource(std::string& text) const { text = m_sRemoteSource; }
    void GetCnt(std::string& line) const { line = m_sCntLine; }
    void GetCnx(std::string& line) const { line = m_sCnxLine; }
    void GetCnc(std::string& line) const { line = m_sCncLine; }
    std::string GetFrmBarcode() const { return m_sBarcode; }
    void GetFrmBarcodeList(std::vector<std::string>& list) const { list = m_Barcodes; }
    void GetFrmInfo(Zo_FrmInfo& info) const { info = m_Info; }
    void GetFrmCmInfo(Zo_FrmInfo& info) const { info = m_CmInfo; }
    void GetFrmExtAddInfo(Zo_FrmInfo& info) const { info = m_ExtAddInfo; }
    int GetSub(Zo_Substrate& substrate) const;
    int32_t GetSub() const { return m_Substrate.GetID(); }
    int GeBaseLinkedFlag() const { return m_BaseLinked; }
    int NDspLevelsStrings() const { return m_nLevels; }
    // Level entry i (0..5); an empty entry outside.
    HFDspLevel GetDspLevel(int i) const;
    const std::vector<double>& GetTintingTimes() const { return m_TintingTimes; }
    uint32_t GetDisplayColour() const { return m_Rgb; }
    // The external additives as a formula: "number,value" per entry, joined by commas.
    int GetFrmExternalAdditive(std::string* text, double* refQty) const;
    // The tinted formula less the formula (what was added at the machine).
    int GetFrd(std::string* text, double* refQty) const;
    // The code-based formula (Frg) with colorant ids of `tables`' data set.
    int GetFrg(std::string* text, double* nomQ, int* formulaWeight) const;
    int ClrTok(std::string* key1, std::string* key2, std::string* key3, std::string* comment) const;

    // --- setters ------------------------------------------------------------------------
    int SetPrd(const std::string* prdText, const std::string* spdText, int32_t prdId, int32_t spdId);
    int SetBas(const std::string* text, double fillQ, double fillW);
    int SetCan(const std::string* text, double nomQ, int canWeight);
    int SetFrm(const char* frm, double refQty, const char* colourText, int32_t colourId);
    int SetFrt(const char* text);
    int SetCir(const char* text);
    int SetFrg(const char* text);
    void SetEmptyClr();
    int SetDataId(uint32_t id, const std::string* descr);
    int SetUnit(int weightMode, double unit, double fraction, double fraction2);
    int SetX02(const double xyz[3], const double refl[kReflectancePoints]);
    int SetX10(const double xyz[3], const double refl[kReflectancePoints]);
    int SetLqnt(int n);
    int SetSub(const Zo_Substrate& substrate);
    int SetSub(int32_t id);
    void SetBaseLinkedFlag(bool linked) { m_BaseLinked = linked ? 1 : 0; }
    // `a` becomes the first customer text, `b` the third and `c` the second.
    void SetCustomer(int32_t id, const std::string* a, const std::string* b, const std::string* c);
    void SetFrmBarcode(const std::string& barcode) { m_sBarcode = barcode; }
    void SetFrmBarcodeList(const std::vector<std::string>& list) { m_Barcodes = list; }
    void SetFrmInfo(const Zo_FrmInfo& info) { m_Info = info; }
    void SetFrmCmInfo(const Zo_FrmInfo& info) { m_CmInfo = info; }
    void SetFrmExternalAdditive(const Zo_Frm& frm);
    HF_DATASOURCE_TYPE SetFormulaSource(HF_DATASOURCE_TYPE source);
    void SetRemoteSource(const std::string& text) { m_sRemoteSource = text; }
    void SetTintingTimeElapsed(double elapsed) { m_TintingTimes.push_back(elapsed); }
    int UpdateShopData(Zo_ShopData& shop, int toRecord);
    int UpdateUnits(Zo_Units* units, int direction) const;

    // --- setters through the tables ----------------------------------------------------
    int SetPrd(const CZotable* tables, int32_t prdId, int32_t spdId);
    int SetBas(CZotable* tables, int32_t baseId);
    int SetCan(CZotable* tables, int32_t canId);
    int SetClr(const CZotable* tables, int32_t colourId);
    int SetDataId(const CZotable* tables, const std::string* descr);
    // Captures the records `tables` stands on; `colour` (optional) fills the display colour.
    int Frieze(CZotable* tables, bool (*colour)(double* const xyz, double* const refl, unsigned long* rgb));
    // Positions `tables` on the job's records; 1 when every one was found.
    int Defrieze(CZotable* tables);

    // --- how complete the job is ------------------------------------------------------
    int Status() const;
    int StatusEx(int formulaChoice) const;

    // --- @TAG text ------------------------------------------------------------------------
    int Write(std::FILE* file, const char* cntText);
    int Py_Write(const char* path, const char* cntText);
    int TxtRead(std::FILE* file);
    int Read(std::FILE* file, int32_t dataId);
    int Py_Read(const char* path, int32_t dataId);
    void CDump(std::FILE* file) const;
    void Dump(platform::Canvas* canvas, const platform::Font* font) const;
    static std::string RemoveExtraSpaces(const std::string& text);

  protected:
    static int InstanceCounter;

    void Clear();
    void ResetUnits();
    // The base, its fill values and base formula from a base record.
    void TakeBase(const Zo_Base& base);
    int ConsoleMessage(const char* format, ...) const __attribute__((format(printf, 2, 3)));

    // Reading: applied to the job as it stands.
    int TxtFileRead(std::FILE* file);
    int ScanGdt(char* rest);
    int ScanSrc(char* rest);
    int ScanPrd(char* rest);
    int ScanWgh(char* rest);
    int ScanUnt(char* rest, double* unit, double* fraction);
    int ScanClr(char* rest);
    int ScanBas(char* rest);
    int ScanCan(char* rest);
    int ScanLqt(char* rest);
    int ScanFrm(char* rest);
    int ScanFrt(char* rest);
    int ScanCir(char* rest);
    int ScanCnt(char* rest);
    int ScanCnx(char* rest);
    int ScanCnc(char* rest);
    int ScanBfm(char* rest);
    int ScanSub(char* rest);
    int ScanSbc(char* rest);
    int ScanBcd(char* rest);
    int ScanInf(char* rest);
    int ScanCmi(char* rest);
    int ScanFra(char* rest);
    int ScanRfl(char* rest);
    int ScanX02(char* rest);
    int ScanX10(char* rest);
    int ScanLev(char* rest);
    int ScanShp(char* rest);
    int ScanCus(char* rest);
    int ScanShl(char* rest);
    int ScanLog(char* rest);
    int ScanPnc(char* rest);
    int ScanPlg(char* rest);

    // Resolution against the tables, in this order.
    int FillUp(CZotable& tables);
    int HndlGdt(CZotable& tables);
    int HndlPrd(CZotable& tables);
    int HndlWgh(CZotable& tables);
    int HndlUnt(CZotable& tables);
    int HndlBas(CZotable& tables);
    int HndlClr(CZotable& tables);
    int HndlCan(CZotable& tables);
    int HndlCnt(CZotable& tables);
    int HndlShl(CZotable& tables);
    int HndlShlEx(CZotable& tables);
    int HndlPlg(CZotable& tables);
    int HndlCnc(CZotable&) { return 1; }
    int HndlCnx(CZotable&) { return 1; }
    int HndlCus(CZotable&) { return 1; }
    int HndlFrm(CZotable&) { return 1; }
    int HndlPnc(CZotable&) { return 1; }
    int HndlRfl(CZotable&) { return 1; }
    int HndlX02(CZotable&) { return 1; }
    int HndlX10(CZotable&) { return 1; }
    int ClrTokInto(Wdbase* colourTable, std::string* colourText) const;

    // Colorant-function text.
    int ParseCntString(CZotable* tables, const char* text);
    int FormulaFromVectors(const int32_t* ids, const double* quantities, int count, cnt_modes mode,
                           CZotable* tables);

  private:
    // The shop text's seven fields into `shop` (cleared first).
    static void ReadShopText(const std::string& text, Zo_ShopData& shop);
    // Empties what a colour brings: colour text, formula, reference quantity, units, colorimetry.
    void ClearColourDerived();
    int ScanNumberedList(char* rest, Zo_FrmInfo& list);
    int ScanCntLike(char* rest, const char* tag, std::string& gathered, std::string& lineCopy,
                    bool lastTextWins);
    void FriezeColourRecord(CZotable& tables, Wdbase* record, bool archive);

  protected:
    // The job's values, read and written directly by the formula view of the job (Zo_Formula).
    int m_nLevels;
    int32_t m_SlaveId;
    uint32_t m_DataId;
    std::string m_sDataDescr;
    int m_bWeightMode;
    int m_BaseWeightMode;
    std::string m_sUnitName;
    double m_WgUnit, m_WgFraction, m_WgFraction2;
    double m_VlUnit, m_VlFraction, m_VlFraction2;
    int32_t m_PrdId;
    std::string m_sPrd;
    int32_t m_SpdId;
    std::string m_sSpd;
    int32_t m_ClrId;
    std::string m_sClr;
    int32_t m_BasId;
    std::string m_sBas;
    int32_t m_CanId;
    std::string m_sCan;
    int m_CanWeight;
    int m_FrmWeight;
    std::string m_sFrm;
    std::string m_sFrg;
    std::string m_sFrt;
    std::string m_sCir;
    std::string m_sCntLine, m_sCnxLine, m_sCncLine;
    int32_t m_BaseFrmId;
    std::string m_sBaseFrm;
    int m_BaseDispensable;
    int m_BaseLinked;
    Zo_Substrate m_Substrate;
    HF_DATASOURCE_TYPE m_Source;
    std::string m_sRemoteSource;
    int m_Lqnt;
    double Fill_Q, Fill_W, Fill_QC, Fill_WC, Spec_W;
    double m_RefQty;
    double m_NomQ;
    double m_Refl[kReflectancePoints];
    double m_X10[3], m_X02[3];
    uint32_t m_Rgb;
    int m_ShlPos[3];
    int m_ShlPosEx[3];
    int m_Pnc, m_Plg;
    std::string m_sLog;
    std::string m_sShop;
    std::string m_sCnt, m_sCnx, m_sCnc;
    std::string m_sBarcode;
    std::vector<std::string> m_Barcodes;
    Zo_FrmInfo m_Info, m_CmInfo, m_ExtAddInfo;
    uint32_t m_CustomerId;
    std::string m_sCustomer[3];  // first, second, third
    std::vector<double> m_TintingTimes;
    HFDspLevel m_Levels[kMaxDspLevels];
};
