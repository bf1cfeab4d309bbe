// Cleaning the masks and rulers of every sub-product: entries for bases, colorants and cans that
// no longer exist go.
#include <optional>
#include <string>

#include "datasets/product_walk.h"
#include "datasets/progress_frame.h"
#include "datasets/record_ids.h"
#include "datasets/record_purge.h"
#include "datasets/reference_updates.h"

namespace {

enum CleaningMode { kMasks = 0, kRulers = 1, kMasksAndRulers = 2 };

struct Owners {
    std::set<int32_t> bases;
    std::set<int32_t> colorants;
    std::set<int32_t> cans;

    // The ids a mask or ruler type refers to; null for types that refer to nothing checked here.
    const std::set<int32_t>* OfType(const std::string& type, bool withCans) const {
        if (type == "BA") return &bases;
        if (type == "CO") return &colorants;
        if (type == "CA" && withCans) return &cans;
        return nullptr;
    }
};

// Reads the three owner tables; nullopt when none exists or one cannot be opened.
std::optional<Owners> ReadOwners(CZotableEx& tables) {
    const RecordIds bases = ReadRecordIds(tables, Y_BASES);
    const RecordIds colorants = ReadRecordIds(tables, Y_CNTS);
    const RecordIds cans = ReadRecordIds(tables, Y_CANS);
    int present = 0;
    for (const RecordIds* ids : {&bases, &colorants, &cans}) {
        if (ids->opening == TableOpening::kFailed) return std::nullopt;
        present += ids->opening == TableOpening::kOpened ? 1 : 0;
    }
    if (present == 0) return std::nullopt;
    return Owners{bases.ids, colorants.ids, cans.ids};
}

// Cleans table `spec` of the current sub-product; true also when it has none.
bool CleanTable(CZotableEx& tables, ZOSPEC spec, const char* typeField, const char* idField, bool withCans,
                const Owners& owners) {
    const TableOpening opening = OpenTable(tables, spec);
    if (opening != TableOpening::kOpened) return opening == TableOpening::kMissing;
    const bool ok = PurgeRecords(*tables.Handle(spec), 0, {typeField, idField}, [&](Wdbase& db) {
        const std::set<int32_t>* ids = owners.OfType(db.Read(typeField, 1, 1), withCans);
        return ids == nullptr || ids->count(db.ReadLong(idField)) != 0 ? RecordVerdict::kKeep
                                                                       : RecordVerdict::kDelete;
    });
    tables.Handle(spec)->Close();
    return ok;
}

bool CleanMasksAndRulers(CZotableEx& tables, int mode) {
    const std::optional<Owners> owners = ReadOwners(tables);
    if (!owners) return false;
    const TableOpening products = OpenTable(tables, Y_PRODUCTS);
    if (products != TableOpening::kOpened) return products == TableOpening::kMissing;
    bool ok = true;
    ForEachProduct(tables, [&](Wdbase&) {
        const TableOpening subproducts = ForEachSubProduct(tables, [&](Wdbase&) {
            if (mode != kRulers) ok = CleanTable(tables, Y_MASK, "TYPE", "PNT_ID", true, *owners) && ok;
            if (mode != kMasks) ok = CleanTable(tables, Y_RULER, "RTYPE", "PTR_ID", false, *owners) && ok;
        });
        ok = ok && subproducts != TableOpening::kFailed;
    });
    return ok;
}

}  // namespace

bool Zo_UpdateMasksAndRulers(CZotableEx* tables, platform::ProgressSink* progress, int mode) {
    if (tables == nullptr || mode < kMasks || mode > kMasksAndRulers) return false;
    ProgressFrame frame(progress);
    tables->CloseAll();
    const bool ok = CleanMasksAndRulers(*tables, mode);
    tables->CloseAll();
    return ok;
}
