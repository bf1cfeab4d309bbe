/*
 * Answers questions about a data set by opening its tables through a CZotable or CZotableEx set,
 * reading a record or a few, and calling CloseAll before returning, while Zo_CheckBasesModules
 * works on the caller's set through BorrowedTable. DATACTL is opened directly as a Wdbase and
 * searched on index 1 by the id as a ten-column key. Hiddenness comes from the FRM_HIDDEN record
 * of the data set's own PARAM table: Zo_CheckCatalogueId asks Zo_IsAnHiddenGdata after closing
 * DATACTL, and Zo_IsThereAnHiddenGdata asks it for each record while DATACTL stays open.
 */
#include "dictionary/data_set_queries.h"

#include <strings.h>

#include <cstdio>
#include <cstdlib>

#include "common/zo_file_name.h"
#include "common/zo_text.h"
#include "dictionary/table_set_ex.h"
#include "registry/datactl.h"
#include "store/wdbase.h"
#include "tables/borrowed_table.h"

namespace {

// Right-aligned in ten columns as DATACTL's index holds it: id 42 becomes eight blanks followed by
// "42".
std::string IdKey(uint32_t id) {
    char key[16];
    std::snprintf(key, sizeof key, "%10lu", static_cast<unsigned long>(id));
    return key;
}

// Trimmed of blanks, tabs and line ends at both ends.
std::string Trimmed(std::string text) {
    Zo_StringTrim(&text, " \t\r\n");
    return text;
}

std::string WithBackslash(std::string dir) {
    Zo_AddTrailingBackslash(&dir);
    return dir;
}

// Appends the current record's PATH (at most 23 characters) and a backslash.
void AppendPath(Wdbase* db, std::string& path) {
    // Cut to 23 characters, so each level adds at most 24 characters, backslash included, to the
    // path.
    std::string part = db->Read("PATH", 1, 1);
    if (part.size() > 23) part.resize(23);
    path += part + "\\";
}

}  // namespace

// A sub-product is looked at only when the product id is not 0; product 0 gives the data directory
// with a backslash, and true. With "d:\set", PATH "P1" and PATH "S1" the result is d:\set\P1\S1\.
bool Zo_GetPathFromLevelIDs(const std::string& dataDir, int32_t productId, int32_t subproductId,
                            std::string& path) {
    CZotableEx tables;
    tables.SetDataDir(dataDir);
    path = WithBackslash(dataDir);
    bool ok = true;
    if (productId != 0) {
        Wdbase* products = tables.Handle(Y_PRODUCTS);
        ok = tables.Open(products) && tables.Select(products, productId);
        if (ok) AppendPath(products, path);
        if (ok && subproductId != 0) {
            Wdbase* subprods = tables.Handle(Y_SUBPRODS);
            ok = tables.Open(subprods) && tables.Select(subprods, subproductId);
            if (ok) AppendPath(subprods, path);
        }
    }
    // Runs on every path, whether or not an open or select failed.
    tables.CloseAll();
    return ok;
}

// All outputs are cleared first, so a 0 result leaves them empty unless the early id-0 case or the
// hidden case below fills them.
int Zo_CheckCatalogueId(uint32_t id, std::string* path, std::string* descr, int* hidden) {
    if (path != nullptr) path->clear();
    if (descr != nullptr) descr->clear();
    if (hidden != nullptr) *hidden = 0;
    Wdbase datactl;
    const bool opened = Zo_SetDatactlDbHandle(&datactl) && datactl.Open();
    // Id 0 is never a registered set: with DATACTL open it gives 0, and without it gives 1 with
    // the default root and an empty description.
    if (id == 0) {
        if (opened) {
            datactl.Close();
            return 0;
        }
        if (path != nullptr) *path = "c:\\gdata\\";
        return 1;
    }
    if (!opened) return 0;
    int result = 0;
    // Only a live record found by the exact key counts, since Seek must return exactly 1.
    if (datactl.SelectIdx(1) && datactl.Seek(IdKey(id).c_str()) == 1 && !datactl.Deleted()) {
        if (path != nullptr) *path = WithBackslash(Trimmed(datactl.Read("PATH", 0, 0)));
        if (descr != nullptr) *descr = Trimmed(datactl.Read("DESCR", 0, 0));
        result = 1;
    }
    datactl.Close();
    // A hidden set keeps the path and description already filled in but still returns 0.
    if (result == 1 && Zo_IsAnHiddenGdata(id)) {
        if (hidden != nullptr) *hidden = 1;
        result = 0;
    }
    return result;
}

// Null outputs give 0 with nothing written; otherwise both ids are zeroed, then read from the
// record each table stands on once opened, and the sub-product table is opened only after the
// product table opened.
int Zo_GetDefaultPrdSpdIds(uint32_t id, int32_t* productId, int32_t* subproductId) {
    if (productId == nullptr || subproductId == nullptr) return 0;
    *productId = 0;
    *subproductId = 0;
    CZotable tables;
    tables.SetDataId(id);
    Wdbase* products = tables.Handle(Y_PRODUCTS);
    if (tables.Open(products)) {
        *productId = products->ReadLong("ID");
        Wdbase* subprods = tables.Handle(Y_SUBPRODS);
        if (tables.Open(subprods)) *subproductId = subprods->ReadLong("ID");
    }
    tables.CloseAll();
    // A record whose ID is 0 counts the same as a table that failed to open.
    return *productId != 0 && *subproductId != 0 ? 1 : 0;
}

int Zo_IsAnHiddenGdata(uint32_t id) {
    CZotable tables;
    tables.SetDataId(id);
    Wdbase* param = tables.Handle(Y_PARAM);
    int value = 0;
    // An unknown id leaves the set without a directory: there is nothing to look at.
    if (!tables.GetDataDir().empty() && (param->IsOpen() || tables.Open(param))) {
        char key[32];
        // The key is padded with blanks to the KEY field's width, so FRM_HIDDEN matches only the
        // whole key and not a longer key that begins with it.
        std::snprintf(key, sizeof key, "%-*s", param->FieldLen("KEY"), "FRM_HIDDEN");
        if (param->SelectIdx(1) && param->Seek(key) == 1) value = param->ReadInt("VALUE");
    }
    tables.CloseAll();
    return value == 1 ? 1 : 0;
}

// The same test as Zo_IsAnHiddenGdata, given as a bool.
bool NEZO_IsAnHiddenGdata(uint32_t id) { return Zo_IsAnHiddenGdata(id) == 1; }

// Stops at the first hidden set; deleted records, and records whose DATAID does not read as a
// non-zero number, are passed over.
int Zo_IsThereAnHiddenGdata() {
    Wdbase datactl;
    if (!Zo_SetDatactlDbHandle(&datactl) || !datactl.Open()) return 0;
    int found = 0;
    for (int ok = datactl.Top(); ok && !datactl.Eof() && !found; ok = datactl.Next()) {
        if (datactl.Deleted()) continue;
        uint32_t id = static_cast<uint32_t>(std::strtoul(datactl.Read("DATAID", 1, 1).c_str(), nullptr, 10));
        if (id != 0 && Zo_IsAnHiddenGdata(id)) found = 1;
    }
    datactl.Close();
    return found;
}

// AlignTable stands the set on the product and sub-product; that record's PATH is then compared
// with each record of SUBPRODS from Top. An empty PATH is never an alias.
bool Zo_IsAnAlias(const std::string& dataDir, int32_t productId, int32_t subproductId, bool skipDeleted) {
    CZotableEx tables;
    bool alias = false;
    Wdbase* subprods = tables.Handle(Y_SUBPRODS);
    if (tables.AlignTable(dataDir, productId, subproductId) && subprods->IsOpen()) {
        const std::string path = subprods->Read("PATH", 1, 1);
        if (!path.empty()) {
            subprods->SelectIdx(0);
            for (int ok = subprods->Top(); ok && !subprods->Eof() && !alias; ok = subprods->Next()) {
                if (skipDeleted && subprods->Deleted()) continue;
                // The sub-product itself is passed over by its ID, so only a different ID with the
                // same PATH, case ignored, makes an alias.
                alias = subprods->ReadLong("ID") != subproductId &&
                        strcasecmp(subprods->Read("PATH", 1, 1).c_str(), path.c_str()) == 0;
            }
        }
    }
    tables.CloseAll();
    return alias;
}

// A set without a CNTS handle gives false with neither count touched. aCount is zeroed but bCount
// is only added to, so B counts can be summed across calls; type letters match in either case and
// other types are skipped.
bool Zo_CheckBasesModules(CZotable& tables, int* aCount, int* bCount) {
    if (tables.Handle(Y_CNTS) == nullptr) return false;
    if (aCount != nullptr) *aCount = 0;
    bool any = false;
    // When the borrow fails, the result is false with aCount already zeroed.
    if (BorrowedTable cnts(tables, tables.Handle(Y_CNTS)); cnts) {
        for (int ok = cnts->Top(); ok && !cnts->Eof(); ok = cnts->Next()) {
            char type = cnts->ReadChar("FTYPE");
            if (type == 'B' || type == 'b') {
                if (bCount != nullptr) ++*bCount;
                any = true;
            } else if (type == 'A' || type == 'a') {
                if (aCount != nullptr) ++*aCount;
                any = true;
            }
        }
    }
    return any;
}
