/*
 * Reads every owner table's IDs, opens each cleaned table and reads the product tree before any
 * change. Only then does it run PurgeRecords on each cleaned table, with a judge that keeps a
 * record only when both its owner and its product keys pass.
 */
#include "datasets/reference_cleaning.h"

#include <map>

#include "datasets/product_tree.h"
#include "datasets/progress_frame.h"
#include "datasets/record_ids.h"
#include "datasets/record_purge.h"

namespace {

// Everything needed before the first change; nullopt when a table is missing or cannot be read.
struct References {
    std::map<ZOSPEC, std::set<int32_t>> owners;
    ProductTree products;
};

std::optional<References> ReadReferences(CZotableEx& tables, std::initializer_list<OwnedTable> cleaned) {
    std::map<ZOSPEC, std::set<int32_t>> owners;
    for (const OwnedTable& table : cleaned) {
        if (owners.count(table.owner) != 0) continue;
        RecordIds owner = ReadRecordIds(tables, table.owner);
        if (owner.opening != TableOpening::kOpened) return std::nullopt;
        owners[table.owner] = std::move(owner.ids);
    }
    // With no product selected, tables that may lie at every level open in the data directory.
    for (const OwnedTable& table : cleaned) {
        if (OpenTable(tables, table.spec) != TableOpening::kOpened) return std::nullopt;
    }
    std::optional<ProductTree> products = ProductTree::Read(tables);
    if (!products) return std::nullopt;
    return References{std::move(owners), std::move(*products)};
}

}  // namespace

int CleanOwnedTables(CZotableEx* tables, platform::ProgressSink* progress,
                     std::initializer_list<OwnedTable> cleaned) {
    if (tables == nullptr) return -1;
    ProgressFrame frame(progress);
    // Closing everything first drops tables left open by earlier work, since OpenTable leaves an
    // open table as it stands.
    tables->CloseAll();
    const std::optional<References> references = ReadReferences(*tables, cleaned);
    bool ok = references.has_value();
    for (const OwnedTable& table : cleaned) {
        // A failed table stops the rest, while tables already purged stay purged.
        if (!ok) break;
        // at() finds the owner here, because ReadReferences stored every owner of `cleaned` or
        // returned nullopt.
        const std::set<int32_t>& owners = references->owners.at(table.owner);
        ok = PurgeRecords(*tables->Handle(table.spec), 0, {table.ownerField}, [&](Wdbase& db) {
            const int32_t owner = db.ReadLong(table.ownerField);
            // Example: with keepsMinusOne and PTR_ID -1, the owner check passes even though no
            // base has ID -1; with ID 7 and bases {3, 7}, it passes too.
            const bool owned = (table.keepsMinusOne && owner == -1) || owners.count(owner) != 0;
            const bool placed =
                references->products.IsValidReference(db.ReadLong("PROD_KEY"), db.ReadLong("SUBP_KEY"));
            return owned && placed ? RecordVerdict::kKeep : RecordVerdict::kDelete;
        });
    }
    tables->CloseAll();
    return ok ? 1 : 0;
}
