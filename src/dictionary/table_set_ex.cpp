/*
 * CZotableEx extends CZotable with a dictionary item per table slot, the choice among the data,
 * product, subproduct and local directories, and the data set's directory and id. The level in use
 * follows whether the products and sub-products tables are open, and tables are created and
 * deleted in the directory of their level. CreateDictionaryItem reads an item from DataBase.DCT on
 * first need. The item is kept until EmptyDictionaryItem, an assignment or a failed load clears
 * it.
 */
#include "dictionary/table_set_ex.h"

#include <cstdio>
#include <cstring>
#include <ctime>

#include "common/zo_file_name.h"
#include "common/zo_text.h"
#include "dictionary/dictionary_file.h"
#include "dictionary/dictionary_item.h"
#include "platform/app_dir.h"
#include "platform/data_files.h"
#include "platform/file_system.h"
#include "platform/host_path.h"
#include "registry/data_set_registration.h"
#include "registry/locations.h"
#include "tables/borrowed_table.h"

namespace {
constexpr const char* kDictionaryFile = "DataBase.DCT";
}  // namespace

struct CZotableEx::Item {
    dictionary::DictionaryArrays arrays;
};

CZotableEx::CZotableEx() : items_(new Item[Y_N_MAX]) {}

// A copy starts with empty items; they are read again from the dictionary when next needed.
CZotableEx::CZotableEx(const CZotableEx& other) : CZotable(other), items_(new Item[Y_N_MAX]) {}

CZotableEx& CZotableEx::operator=(const CZotableEx& other) {
    if (this != &other) {
        CZotable::operator=(other);
        // Items are dropped, not copied; each is read again on its next CreateDictionaryItem.
        for (int i = 0; i < Y_N_MAX; ++i) items_[i].arrays.Clear();
    }
    return *this;
}

CZotableEx::~CZotableEx() = default;

CZotableEx::Item* CZotableEx::ItemOf(ZOSPEC spec) const {
    // A spec outside 0 to Y_N_MAX - 1 has no item, and each caller below treats that as failure or
    // an empty result.
    if (spec < 0 || spec >= Y_N_MAX) return nullptr;
    return &items_[spec];
}

// --- dictionary ------------------------------------------------------------------------------

std::string CZotableEx::DictionaryFileName() {
    const std::string found = platform::FindDataFile(kDictionaryFile);
    if (!found.empty()) return found;
    std::string dir = platform::ApplicationDirectory();
    // When the data files do not hold the dictionary, it is taken from the application directory,
    // with a separator added when the directory has none.
    if (!dir.empty() && dir.back() != '/' && dir.back() != '\\') dir += '/';
    return dir + kDictionaryFile;
}

bool CZotableEx::CreateDictionaryItem(ZOSPEC spec) {
    Item* item = ItemOf(spec);
    const YTABLE* entry = ZoGetFileInfo(spec);
    if (item == nullptr || entry == nullptr) return false;
    // A loaded item is reused without rereading the file, so EmptyDictionaryItem must come first
    // to pick up a changed dictionary.
    if (item->arrays.loaded()) return true;
    const std::string file = DictionaryFileName();
    if (!platform::FileExists(file)) platform::NotifyDataFileNotFound(kDictionaryFile);
    std::string host;
    dictionary::DictionaryTable table;
    if (!platform::HostPath(file, &host) || !dictionary::ReadDictionaryTable(host, entry->name, &table)) {
        // A failed read leaves the item unloaded, so the next call tries again.
        item->arrays.Clear();
        return false;
    }
    item->arrays.Build(table);
    return true;
}

void CZotableEx::EmptyDictionaryItem(ZOSPEC spec) {
    if (Item* item = ItemOf(spec)) item->arrays.Clear();
}

YTABLE_DICTIONARY CZotableEx::GetDictionaryItem(ZOSPEC spec) const {
    const Item* item = ItemOf(spec);
    if (item == nullptr) return YTABLE_DICTIONARY{nullptr, nullptr, nullptr, nullptr};
    return item->arrays.View();
}

WDBASE_FIELD* CZotableEx::GetDictionaryItemField(ZOSPEC spec, int n) const {
    const Item* item = ItemOf(spec);
    // n counts from 1, so n = 1 gives the first target field; an unloaded item has count 0 and
    // gives nullptr for every n.
    if (item == nullptr || n < 1 || n > item->arrays.count()) return nullptr;
    return &item->arrays.View().target[n - 1];
}

WDBASE_FIELD* CZotableEx::GetDictionaryItemField(ZOSPEC spec, const char* name) const {
    const Item* item = ItemOf(spec);
    if (item == nullptr || name == nullptr || *name == '\0') return nullptr;
    WDBASE_FIELD* fields = item->arrays.View().target;
    for (int i = 0; i < item->arrays.count(); ++i) {
        if (std::strcmp(fields[i].name, name) == 0) return &fields[i];
    }
    return nullptr;
}

// --- levels ----------------------------------------------------------------------------------

unsigned char CZotableEx::GetTableLevel() {
    Wdbase* products = Handle(Y_PRODUCTS);
    Wdbase* subprods = Handle(Y_SUBPRODS);
    // With products closed, the level is data even when the sub-products table is open; both open
    // gives subproduct, and products alone gives product.
    if (products == nullptr || !products->IsOpen()) return ZO_LEVEL_DATA;
    if (subprods != nullptr && subprods->IsOpen()) return ZO_LEVEL_SUBPRODUCT;
    return ZO_LEVEL_PRODUCT;
}

bool CZotableEx::IsTableLevelCompatible(ZOSPEC spec) {
    Wdbase* db = Handle(spec);
    if (db == nullptr) return false;
    int mask = GetLevelMask(db);
    // A table allowed locally fits every level; otherwise its mask must contain the level now in
    // use.
    if (mask & ZO_LEVEL_LOCAL) return true;
    return (mask & GetTableLevel()) != 0;
}

bool CZotableEx::GetLevelIDs(int32_t* productId, int32_t* subproductId) {
    Wdbase* products = Handle(Y_PRODUCTS);
    Wdbase* subprods = Handle(Y_SUBPRODS);
    int32_t product = 0, subproduct = 0;
    // Both ids come from the current records' "ID" fields and stay 0 for a closed table; the
    // sub-product id is read only under an open product, and the method always reports true.
    if (products != nullptr && products->IsOpen()) {
        product = products->ReadLong("ID");
        if (subprods != nullptr && subprods->IsOpen()) subproduct = subprods->ReadLong("ID");
    }
    if (productId != nullptr) *productId = product;
    if (subproductId != nullptr) *subproductId = subproduct;
    return true;
}

bool CZotableEx::GetDbPhisicalLevelIDs(ZOSPEC spec, int32_t* productId, int32_t* subproductId,
                                       std::string* path, int* level) {
    Wdbase* db = Handle(spec);
    const YTABLE* entry = ZoGetFileInfo(spec);
    if (db == nullptr || entry == nullptr) return false;
    const int mask = GetLevelMask(db);
    int32_t product = 0, subproduct = 0;
    GetLevelIDs(&product, &subproduct);
    // The first level in the mask whose directory holds the table's .DBF wins, in the order local,
    // subproduct, product, data. The product id is reported at the product and subproduct levels,
    // and the sub-product id only at the subproduct level.
    for (int candidate : {ZO_LEVEL_LOCAL, ZO_LEVEL_SUBPRODUCT, ZO_LEVEL_PRODUCT, ZO_LEVEL_DATA}) {
        std::string dir;
        if (!(mask & candidate) || !LevelToPath(candidate, dir)) continue;
        if (!platform::FileExists(dir + entry->name + ".DBF")) continue;
        if (productId != nullptr)
            *productId = (candidate & (ZO_LEVEL_PRODUCT | ZO_LEVEL_SUBPRODUCT)) ? product : 0;
        if (subproductId != nullptr) *subproductId = candidate == ZO_LEVEL_SUBPRODUCT ? subproduct : 0;
        if (path != nullptr) *path = dir;
        if (level != nullptr) *level = candidate;
        return true;
    }
    return false;
}

// --- tables ----------------------------------------------------------------------------------

// Binds the table's handle to its files in the directory of `level` (16: the local directory).
bool CZotableEx::BindAtLevel(ZOSPEC spec, int level) {
    Wdbase* db = Handle(spec);
    const YTABLE* entry = ZoGetFileInfo(spec);
    std::string dir;
    if (level == ZO_LEVEL_LOCAL) {
        Zo_LocalPath(dir);
    } else if (!LevelToPath(level, dir)) {
        return false;
    }
    return db->SetFiles(dir.c_str(), entry->name, entry->idx_count, entry->idx_names, entry->idx_keys) != 0;
}

bool CZotableEx::Create(ZOSPEC spec) {
    Wdbase* db = Handle(spec);
    if (db == nullptr || db->IsOpen() || !IsTableLevelCompatible(spec)) return false;
    // A table allowed locally is always created in the local directory, any other table at the
    // level in use.
    const int level =
        (GetLevelMask(db) & ZO_LEVEL_LOCAL) ? static_cast<int>(ZO_LEVEL_LOCAL) : GetTableLevel();
    if (!BindAtLevel(spec, level) || db->Access(0)) return false;
    if (!CreateDictionaryItem(spec)) return false;
    return db->CreateDb(GetDictionaryItem(spec).target) != 0;
}

bool CZotableEx::Delete(ZOSPEC spec) {
    Wdbase* db = Handle(spec);
    if (db == nullptr) return false;
    if (db->IsOpen()) db->Close();
    if (!IsTableLevelCompatible(spec)) return false;
    if (!BindAtLevel(spec, GetTableLevel())) return true;
    if (db->Access(0)) {
        for (int i = db->GetIdxCount(); i >= 0; --i) db->Unlink(i);
    }
    return true;
}

bool CZotableEx::Exist(ZOSPEC spec) { return static_cast<bool>(BorrowedTable(*this, Handle(spec))); }

// --- data set --------------------------------------------------------------------------------

void CZotableEx::SetDataDir(std::string dir) {
    // Handles bound to the old directory are closed first. A blank dir falls back to Zo_DataDir,
    // and the trailing backslash lets file names be appended directly, as GetDataDir() +
    // getFversFileName() does.
    CloseAll();
    Zo_StringTrim(&dir, kZoWhiteSpace);
    if (dir.empty()) Zo_DataDir(dir);
    Zo_AddTrailingBackslash(&dir);
    SetDataDirText(dir);
}

void CZotableEx::ClearDataSet() {
    CloseAll();
    SetDataDirText("");
    SetDataIdOnly(0);
}

bool CZotableEx::AlignTable(const std::string& dir, int32_t productId, int32_t subproductId) {
    CloseAll();
    SetDataDir(dir);
    // The data id comes from the new set's parameters. A product id of 0 stops at the data level
    // and a subproduct id of 0 stops at the product level, both reporting true.
    SetDataIdOnly(GetParamGdataId(false));
    if (productId == 0) return true;
    Wdbase* products = Handle(Y_PRODUCTS);
    if (!Open(products) || !Select(products, productId)) return false;
    if (subproductId == 0) return true;
    Wdbase* subprods = Handle(Y_SUBPRODS);
    return Open(subprods) && Select(subprods, subproductId);
}

bool CZotableEx::AlignTable(CZotable& other) {
    auto current_id = [&other](ZOSPEC spec) {
        Wdbase* db = other.Handle(spec);
        return db != nullptr && db->IsOpen() ? db->ReadLong("ID") : 0;
    };
    int32_t product = current_id(Y_PRODUCTS);
    int32_t subproduct = current_id(Y_SUBPRODS);
    return AlignTable(other.GetDataDir(), product, subproduct);
}

bool CZotableEx::CreateNewGdataId(std::string& id) {
    const std::time_t now = std::time(nullptr);
    // A failed clock reading (-1) gives 0; otherwise the time is cut to its low 32 bits.
    const auto clock = static_cast<uint32_t>(now == -1 ? 0 : now & 0xFFFFFFFFu);
    // The clock alone gives two data sets made in the same second one id; the workstation's
    // registry hands each its own. Without a registry the clock is all there is.
    const uint32_t taken = Zo_TakeNewDataId(clock);
    char buf[16];
    // The id is ten zero-padded digits, so 12345 gives "0000012345", and the call always reports
    // true.
    std::snprintf(buf, sizeof buf, "%010lu", static_cast<unsigned long>(taken != 0 ? taken : clock));
    id = buf;
    return true;
}
