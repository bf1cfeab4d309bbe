/*
 * Builds the colour key tables of the data directory. COLORKEY gets one row per distinct
 * KEY1/KEY2/KEY3 combination found in formulas. CLRPRDS gets a row linking a key to the product
 * and sub-product of each formula using it whose base the mask allows. CreateColorKeyDb creates
 * both tables in the data directory, then runs FillColorKeys and FillColorProducts. FillColorKeys
 * hands Scan a callback that acts only on formula tables and appends each key not yet in the key
 * index. FillColorProducts walks products, their sub-products and each sub-product's formulas.
 * Everything is closed at the end, and 1 means the product walk ran.
 */
#include <cstdio>

#include "platform/trace.h"
#include "store/bulk_mode.h"
#include "store/wdbase.h"
#include "tables/ZO_TblCmask.h"
#include "tables/table_set.h"

namespace {

constexpr int kKeysIndex = 5;  // KEY1+KEY2+KEY3
// Matches the 24-character KEY fields created below, so three parts make a 72-character key.
constexpr size_t kKeyPartMax = 24;

WDBASE_FIELD TextField(const char* name, int length) {
    WDBASE_FIELD field = {};
    std::snprintf(field.name, sizeof field.name, "%s", name);
    field.type = 'C';
    field.length = static_cast<uint16_t>(length);
    return field;
}

const WDBASE_FIELD kColorKeyFields[] = {TextField("ID", 5), TextField("KEY1", 24), TextField("KEY2", 24),
                                        TextField("KEY3", 24), WDBASE_FIELD{}};
const WDBASE_FIELD kColorProductFields[] = {TextField("CLR_ID", 5), TextField("PRD_ID", 5),
                                            TextField("SPD_ID", 5), WDBASE_FIELD{}};

std::string KeyPart(Wdbase* formulas, const char* field) {
    std::string part = formulas->Read(field, 0, 0).substr(0, kKeyPartMax);
    // Trailing spaces are cut so the written fields and the padded key start from the same text. A
    // part made only of spaces becomes empty, since npos + 1 wraps to 0.
    part.erase(part.find_last_not_of(' ') + 1);
    return part;
}

// The colour key of the formula record `formulas` stands on, as the key index holds it.
std::string ColorKeyOf(Wdbase* formulas) {
    // Each part is left-justified and padded with spaces to 24 characters, giving 72 characters
    // plus the NUL. For example, KEY1 "RAL" with empty KEY2 and KEY3 gives "RAL" followed by 69
    // spaces.
    char key[3 * kKeyPartMax + 1];
    std::snprintf(key, sizeof key, "%-24s%-24s%-24s", KeyPart(formulas, "KEY1").c_str(),
                  KeyPart(formulas, "KEY2").c_str(), KeyPart(formulas, "KEY3").c_str());
    return key;
}

struct ColorKeyJob {
    CZotable* tables;
    int32_t counter = 0;
};

// Acts only on formula tables and returns 1 for every other table. It returns 0 when the key table
// is neither open nor can be opened.
int CollectColorKeys(Wdbase* formulas, void* user, int, ZOSPEC spec, int32_t, int32_t) {
    if (spec != Y_FRM) return 1;
    ColorKeyJob* job = static_cast<ColorKeyJob*>(user);
    Wdbase* keys = job->tables->Handle(Y_COLORKEY);
    if (!keys->IsOpen() && !job->tables->Open(keys)) return 0;
    keys->SelectIdx(kKeysIndex);
    platform::Trace("\n----------------------------------------------\n");
    for (formulas->Top(); !formulas->Eof(); formulas->Next()) {
        const std::string key = ColorKeyOf(formulas);
        // A key already present, from this or an earlier formula table, is not added again. The
        // counter lives in the job, so ids keep rising across every formula table scanned.
        if (keys->Seek(key.c_str()) == 1) continue;
        keys->AppendBlank();
        keys->WriteLong("ID", ++job->counter);
        keys->WriteString("KEY1", KeyPart(formulas, "KEY1").c_str());
        keys->WriteString("KEY2", KeyPart(formulas, "KEY2").c_str());
        keys->WriteString("KEY3", KeyPart(formulas, "KEY3").c_str());
    }
    return 1;
}

}  // namespace

void CZotable::FillColorKeys() {
    ColorKeyJob job{this};
    Scan(CollectColorKeys, &job, false);
    CloseSlot(Y_COLORKEY);
    CloseSlot(Y_CLRPRDS);
}

bool CZotable::FillColorProducts() {
    Wdbase* keys = Handle(Y_COLORKEY);
    Wdbase* links = Handle(Y_CLRPRDS);
    Wdbase* products = Handle(Y_PRODUCTS);
    Wdbase* subprods = Handle(Y_SUBPRODS);
    Wdbase* formulas = Handle(Y_FRM);
    Wdbase* masks = Handle(Y_MASK);
    // Both key tables are opened before the other slots are closed. The key index is selected once
    // for every Seek below.
    if (!Open(keys) || !Open(links)) return false;
    keys->SelectIdx(kKeysIndex);
    for (int spec : {Y_PRODUCTS, Y_SUBPRODS, Y_FRM, Y_MASK}) CloseSlot(spec);
    if (!Open(products)) return false;

    CZomask bases;
    for (products->Top(); !products->Eof(); products->Next()) {
        const int32_t product = products->ReadLong("ID");
        if (!Open(subprods)) continue;
        for (subprods->Top(); !subprods->Eof(); subprods->Next()) {
            // The mask is reopened for each sub-product. With no BA entries, or a mask that cannot
            // be opened, the list stays empty and Inspect lets every base through.
            Open(masks);
            bases.Fill("BA", masks);
            const int32_t subproduct = subprods->ReadLong("ID");
            if (Open(formulas)) {
                for (formulas->Top(); !formulas->Eof(); formulas->Next()) {
                    if (!bases.Inspect(formulas->ReadLong("BASE_ID"))) continue;
                    // Formulas whose key is not in the key table add no link.
                    if (keys->Seek(ColorKeyOf(formulas).c_str()) != 1) continue;
                    links->AppendBlank();
                    links->WriteLong("CLR_ID", keys->ReadLong("ID"));
                    links->WriteLong("PRD_ID", product);
                    links->WriteLong("SPD_ID", subproduct);
                }
            }
            // Closed after each sub-product so that the next one opens them anew.
            CloseSlot(Y_FRM);
            CloseSlot(Y_RULER);
            CloseSlot(Y_MASK);
            bases.Clear();
        }
        CloseSlot(Y_SUBPRODS);
    }
    return true;
}

int CZotable::CreateColorKeyDb() {
    CloseSlot(Y_COLORKEY);
    CloseSlot(Y_CLRPRDS);
    std::string dir;
    // Without a data directory path nothing is created and 0 is returned.
    if (!LevelToPath(ZO_LEVEL_DATA, dir) || dir.empty()) return 0;
    Wdbase* keys = Handle(Y_COLORKEY);
    Wdbase* links = Handle(Y_CLRPRDS);
    keys->SetPath(dir.c_str());
    links->SetPath(dir.c_str());
    if (!keys->CreateDb(kColorKeyFields) || !links->CreateDb(kColorProductFields)) return 0;

    // Bulk appends while the catalogue fills; a caller's own bulk work stays in bulk mode after.
    store::BulkMode bulk;
    // The keys must exist before any product is linked, because FillColorProducts only seeks them
    // and never adds any.
    FillColorKeys();
    const bool filled = FillColorProducts();
    CloseSlot(Y_COLORKEY);
    CloseSlot(Y_CLRPRDS);
    // Leaves the table set with no slot open, whatever the two fills opened.
    CloseAll();
    return filled ? 1 : 0;
}
