#pragma once
// The two XML history documents of the local directory: "HISTORY.XML" (compact job records)
// and "XMLHIST.XML" (element job records with the shop's data).
class Zo_Formula;
struct Zo_ShopData;
struct Zo_DispenserData;

// Adds `job` to both documents; a document that cannot be opened or written is traced.
void AppendToHistoryDocuments(Zo_Formula& job, Zo_ShopData* shop, Zo_DispenserData* dispenser,
                              double dispensedWeight);
