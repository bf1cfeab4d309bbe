#pragma once
// Values the archive and history records share: how a job's texts, dates and base are stored.
#include <cstdint>
#include <ctime>
#include <string>

#include "job/hformula.h"

class CZotable;
class RecordDraft;
class Wdbase;
struct Zo_BaseAndCan;

// The reflectance curve as stored: each value times 100, "%.3lf;", joined.
std::string ReflectanceText(const double refl[HFormula::kReflectancePoints]);
// The curve back from its text: field i of the text split at ";" divided by 100. Values the
// text does not hold (a shorter text, an empty field) are -1, as for a record without a curve.
void ReadReflectance(const std::string& text, double refl[HFormula::kReflectancePoints]);

// The local date as a D field holds it, and the local time "%02d:%02d:%02d".
std::string StoredDate(const std::tm& when);
std::string StoredTime(const std::tm& when);

// A manual base (no base id): its formula (by id, or the text with its weight mode and specific
// weight) and its fill values.
void DraftManualBase(RecordDraft& draft, const Zo_BaseAndCan& base);
// The manual base of the current record of `db` back into `base`: the base formula of the record's
// FRM_BASEID in `tables`, or without one `baseFrm` (the FRM_BASE text) with its weight mode and
// specific weight; and the fill values.
void ReadManualBase(const Wdbase& db, const std::string& baseFrm, CZotable& tables, Zo_BaseAndCan& base);
// The colour, units, formula and reflectance of the current record of `db` back into `job`: the
// colour id CLRID (0 where the layout has none) in `tables`, the units of WEIGHTMODE, UNIT and
// FRACTION, the formula text `frm` for NOM_Q0 with the colour text `colour`, and the curve of `refl`
// (its X02 and X10 triples unknown). False when the job refuses one of them.
bool ReadStoredFormula(const Wdbase& db, CZotable& tables, const std::string& frm, const std::string& colour,
                       const std::string& refl, HFormula& job);

// The version of the data set in `dataDir`: the first number of its "fvers.dat", 0 when the file
// or the number is missing.
double DataVersion(const std::string& dataDir);
