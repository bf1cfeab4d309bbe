#pragma once
// The road of a tinting job from its text to the dispenser: the job text read and resolved
// against its data set, the formula resized to the job's base and can, and the job's record
// added to a dispenser document.
#include <cstdint>
#include <cstdio>
#include <string>

#include "output/xml_file.h"
#include "output/zo_formula.h"

// True when `dataId` is 0 (the default data directory) or a data set registered on this
// workstation; otherwise false with the reason in `*error`.
bool KnownDataSet(uint32_t dataId, std::string* error);

// Why `job`'s dosed formula cannot go to a dispenser whole, colorant by colorant code: it has
// none, the colorant table cannot be opened, or it names a colorant the table lacks (named in
// the reason). Empty when every colorant is found.
std::string UncodedFormulaReason(const Zo_Formula& job);

// Reads the job text at `path` (a host path) into `job`, resolves it against its data set
// (`dataId` when not 0, else the one the text names) and resizes its formula from the can it
// was made for to the job's base and can. The colour stays the job's: the record still says
// which colour of the card was tinted. False with a reason (naming the file) when the file
// cannot be read, holds no job, names a data set that is not registered, the job has nothing
// to dispense (no formula, an invalid colorant text, or no can to put it in), names a colorant
// its data set lacks (a dispenser never gets part of a formula), or its formula cannot be moved
// into that can.
bool LoadDispenserJob(const std::string& path, uint32_t dataId, Zo_Formula* job, std::string* error);

// The job's record written to `stream`: the element record with `elementRecord`, else the
// compact one. The job's data set gives the codes of its product, sub-product, base and
// colorants. False when the job has no dosed formula to write or it cannot be coded whole
// (UncodedFormulaReason): nothing is written then.
bool WriteDispenserRecord(Zo_Formula* job, std::FILE* stream, bool elementRecord);

// The job's record, added to `document` in a session of its own: the element record with
// `elementRecord`, else the compact one. False with a reason when the record could not be written
// or the document could not take it (the document then keeps what it held).
bool AppendDispenserRecord(Zo_Formula* job, Zo_XmlFile* document, bool elementRecord, std::string* error);
