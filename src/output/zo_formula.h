#pragma once
// A tinting job seen as one formula for one base in one can: the job's base, can and colorant
// formula moved in and out of the value records (Zo_BaseAndCan, Zo_Frm), the formula resized to
// the job's can, the quantity the job puts into the can, the formula really dosed, one job's
// formula added to or taken from another (a leftover batch merged with a new job), and the job
// written as a record of a dispenser document.
//
// Results of the int operations: 1 = done, 0 = not done.
#include <cstdint>
#include <cstdio>
#include <ctime>
#include <string>

#include "formula/zo_base_and_can.h"
#include "formula/zo_frm.h"
#include "job/hformula.h"

class CZotable;
class CZotableEx;
struct Zo_ShopData;
struct Zo_DispenserData;

class Zo_Formula : public HFormula {
  public:
    // --- base and can ---------------------------------------------------------------------
    // The job's base and can into `record` (H_min and H_max stay the caller's); 1 when Nom_Q >= 0.
    int GetBaseAndCan(Zo_BaseAndCan& record) const;
    // Base and can from `record`. Refused (0, job unchanged, a trace message) while the job has a
    // formula and custom fill values and the record names a can.
    int SetBaseAndCan(const Zo_BaseAndCan& record);
    int SetYBas(const Zo_Base& base);
    int SetYCan(const Zo_Can& can);

    // --- the formula as a frame -----------------------------------------------------------
    int SetYFrm(const Zo_Frm& frame, const std::string* colourText, int32_t colourId);
    int GetYFrm(Zo_Frm& frame, std::string* colourText) const;
    int GetResizedFrm(Zo_Frm& frame) const;
    int GetResizedCnx(Zo_Frm& frame) const;
    int GetResizedCnc(Zo_Frm& frame) const;
    int GetResizedFrmExternalAdditive(Zo_Frm& frame) const;
    // The colorants a base with a base formula brings into the can, in the job's display units.
    int GetBaseYFrm(Zo_Frm& frame, yformula* baseFrm, double* fillQuantity, double* fillWeight) const;

    // The quantity the job puts into the can (colorants, and the base unless `colorantsOnly`),
    // by volume or, with `toWeight`, by weight.
    double CalcolateTotalQuantity(CZotable* tables, bool toWeight, bool colorantsOnly) const;
    // The formula really dosed and what is needed to read it; every output must be given.
    int GetActualDosedFormulaData(std::string* frm, double* nomQ0, int* canWeight0, double* unit,
                                  double* fraction, double* fraction2, int* weightMode, int* lqnt) const;
    // Clears the job and fills it with sample texts. Returns 0.
    int DummyFill();

    // Adds `other`'s formula to this job (or takes it away); false, with this job unchanged, when
    // the two bases cannot be merged.
    bool SumAformula(Zo_Formula& other, bool resizeToThisCan);
    bool SubtractAformula(Zo_Formula& other, bool resizeToThisCan);

    // --- dispenser documents --------------------------------------------------------------
    // A null `shop`, `dispenser` or `time` leaves out the element that needs it (`time` null:
    // now). `spare` is not read.
    int WriteXML(std::FILE* file, const char* spare, Zo_ShopData* shop, Zo_DispenserData* dispenser,
                 const std::tm* time, CZotableEx* tables, double dispensedWeight);
    int WriteXMLEx(std::FILE* file, const char* spare, Zo_ShopData* shop, Zo_DispenserData* dispenser,
                   const std::tm* time, CZotableEx* tables, bool alignTables, bool withShop,
                   const std::string* codedFormula, double dispensedWeight);
    int WriteXMLExCodePercentage(std::FILE* file, const char* spare, Zo_ShopData* shop,
                                 Zo_DispenserData* dispenser, const std::tm* time, CZotableEx* tables,
                                 bool alignTables, bool withShop, const std::string* codedFormula,
                                 const std::string* leadText);
    int WriteXMLFormulaAndCansList(std::FILE* file, Zo_ShopData* shop, const std::string* codedFormula,
                                   const std::string* extraText);

  private:
    bool AddOrSubAFormula(Zo_Formula& other, bool resizeToThisCan, bool add);
    // `source`'s frame (in `source`'s display units) rewritten in this job's display units; false
    // when a colorant cannot be converted.
    bool InDisplayUnits(Zo_Formula& source, Zo_Frm& frame);
    // The base after `merged`'s base quantity was added to this job's (or taken from it); false
    // when a quantity cannot be converted.
    bool MergedBase(const Zo_BaseAndCan& merged, int sign, Zo_BaseAndCan& base);
    // The job frame: `text` with the job's units in force, reference quantity, weight flag, slave.
    void JobFrame(const std::string& text, Zo_Frm& frame) const;
    int ResizedJobFrame(const std::string& text, Zo_Frm& frame) const;
    // The amounts of a frame written in its display units, as volumes in the tables' own unit;
    // 0, the frame unchanged, when they cannot be converted.
    static int ToTableVolumes(Zo_Frm& frame, CZotable* tables);
    // The can alone, without the test that SetYCan makes.
    void StoreCan(const Zo_Can& can);

    // "(id,code,quantity)" per pair / "<CMP>...</CMP>" per pair; 0 when a colorant is missing
    // (the text stops there) or `frm` is empty.
    int GetXMLDecodedFrm(const std::string& frm, std::string& out, CZotableEx* tables) const;
    int GetXMLDecodedFrmEx(const std::string& frm, std::string& out, CZotableEx* tables,
                           Zo_DispenserData* dispenser) const;
};

// Moves the job to another can size (the can id stays); the formula follows. Always 1; `tables`
// is not used.
int ResizeFormulaToCan(Zo_Formula* job, CZotable* tables, double nomQ, bool canWeight);
