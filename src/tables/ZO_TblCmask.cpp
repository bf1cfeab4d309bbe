/*
 * Builds and queries the list of ids a mask allows. Filling from a mask table scans every record
 * and keeps the PNT_ID of each one whose TYPE starts with the kind. Filling from a table set first
 * reopens the MASK table; when that yields nothing, it collects every distinct ID of the kind's
 * own table, borrowed and given back. Inspect treats an empty list as allowing every id.
 */
#include "tables/ZO_TblCmask.h"

#include <algorithm>
#include <new>
#include <string>

#include "platform/ascii_case.h"
#include "platform/trace.h"
#include "store/wdbase.h"
#include "tables/borrowed_table.h"
#include "tables/table_set.h"

namespace {

constexpr size_t kTypeMax = 13;

bool SameKind(const std::string& text, const char* kind) {
    // Both sides need at least two characters, so a kind such as "B", or an empty one, never
    // matches and collects nothing.
    return kind != nullptr && text.size() >= 2 && kind[0] != '\0' && kind[1] != '\0' &&
           platform::EqualsIgnoringCase(text.substr(0, 2), std::string_view(kind, 2));
}

// The table whose ids stand for the whole kind when the mask names none of them.
int KindTable(const char* kind) {
    if (SameKind("BA", kind)) return Y_BASES;
    if (SameKind("CO", kind)) return Y_CNTS;
    if (SameKind("CA", kind)) return Y_CANS;
    return -1;
}

}  // namespace

int CZomask::Fill(const char* kind, Wdbase* maskDb) {
    Clear();
    if (maskDb == nullptr || !maskDb->IsOpen()) return 0;
    try {
        for (maskDb->Top(); !maskDb->Eof(); maskDb->Next()) {
            if (SameKind(maskDb->Read("TYPE", 0, 0).substr(0, kTypeMax), kind)) {
                ids_.push_back(maskDb->ReadLong("PNT_ID"));
            }
        }
    } catch (const std::bad_alloc&) {
        platform::Trace("%s(%4d): Allocation failure in ymask\n", "ZO_TblCmask", __LINE__);
        Clear();
        return 0;
    }
    return ids_.empty() ? 0 : 1;
}

int CZomask::Fill(const char* kind, CZotable& tables) {
    Clear();
    Wdbase* mask = tables.Handle(Y_MASK);
    if (mask->IsOpen()) mask->Close();
    // When the mask table cannot be opened or holds no entry of the kind, the kind's own table is
    // read instead. Any kind other than BA, CO or CA then gives 0.
    if (tables.Open(mask) && Fill(kind, mask)) return 1;

    const int spec = KindTable(kind);
    if (spec < 0) return 0;
    BorrowedTable table(tables, tables.Handle(spec));
    if (!table) return 0;
    try {
        table->SelectIdx(0);
        for (table->Top(); !table->Eof(); table->Next()) {
            const int32_t id = table->ReadLong("ID");
            // The find keeps the ids distinct, at a cost linear in the list for each record read.
            if (std::find(ids_.begin(), ids_.end(), id) == ids_.end()) ids_.push_back(id);
        }
    } catch (const std::bad_alloc&) {
        platform::Trace("%s(%4d): Allocation failure in ymask\n", "ZO_TblCmask", __LINE__);
        Clear();
    }
    return ids_.empty() ? 0 : 1;
}

int CZomask::Inspect(int32_t id) const {
    if (ids_.empty()) return 1;
    // With the null flag set, 0 passes even when the list lacks it. An empty list has already
    // passed every id above.
    if (id == 0 && null_flag_) return 1;
    return std::find(ids_.begin(), ids_.end(), id) != ids_.end() ? 1 : 0;
}

int32_t CZomask::operator[](int i) const { return i >= 0 && i < GetLen() ? ids_[static_cast<size_t>(i)] : 0; }
