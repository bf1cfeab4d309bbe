#pragma once
// Batch barcodes: numbers given out once per inventory, printed on the batch's label and never
// changed or given again, even after the batches they named are erased and INVENT packed. (A record
// number would do neither: a pack renumbers the records, and a new batch takes the number of an
// erased one, so an old label would find another batch.)
//
// The last number given is kept in a counter file beside INVENT (registry/number_counter.h). A
// new barcode lies past it and past every barcode INVENT holds, so an inventory copied without the
// file, or with barcodes written by older programs, still gets no number twice.
#include <string>

class Wdbase;

// The name of that file in the inventory directory.
inline constexpr char kBarcodeCounterFile[] = "INVBCODE.DAT";

// A new barcode for a batch of the open table `invent`, recorded in the file beside it. The caller holds
// INVENT's lock, so that two programs never take the same number; the number is recorded before it is
// returned (a batch that is then never written leaves a gap, never a number given twice). False, with nothing
// recorded, when the file cannot be written.
bool NextBatchBarcode(Wdbase& invent, std::string* barcode);
