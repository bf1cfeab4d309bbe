// The structure dictionary shipped in data/: every catalogue table is described, its index keys
// name fields it has, and it holds the fields the library reads and writes.
#include <gtest/gtest.h>

#include <cctype>
#include <set>
#include <string>

#include "dictionary/dictionary_file.h"
#include "tables/catalogue.h"

namespace {

// The dictionary file from the source tree, not a copy written by a test.
const std::string kDictionary = std::string(ZO_SOURCE_DIR) + "/data/DataBase.DCT";

std::set<std::string> FieldNames(ZOSPEC spec) {
    dictionary::DictionaryTable table;
    // A failed read is recorded here and gives an empty set, which the caller then checks.
    EXPECT_TRUE(dictionary::ReadDictionaryTable(kDictionary, ZoGetFileInfo(spec)->name, &table))
        << ZoGetFileInfo(spec)->name;
    std::set<std::string> names;
    for (const auto& f : table.fields) names.insert(f.name);
    return names;
}

// The field names of an index key: its identifiers that are not functions.
std::set<std::string> KeyFields(const std::string& key) {
    // Example: "STR(ID,5)+CODE" gives ID and CODE; STR is followed by '(' and dropped, and 5 is
    // skipped because a name must start with a letter or '_'.
    std::set<std::string> names;
    for (size_t i = 0; i < key.size();) {
        if (!std::isalpha(static_cast<unsigned char>(key[i])) && key[i] != '_') {
            ++i;
            continue;
        }
        size_t end = i;
        while (end < key.size() && (std::isalnum(static_cast<unsigned char>(key[end])) || key[end] == '_'))
            ++end;
        // A name that ends the key text cannot be a call, so it is taken as a field.
        if (end >= key.size() || key[end] != '(') names.insert(key.substr(i, end - i));
        i = end;
    }
    return names;
}

TEST(StructureDictionary, DescribesEveryCatalogueTableWithItsIndexFields) {
    // Walks every catalogue entry, so a table added to the catalogue must also be described in the
    // dictionary.
    for (int spec = 0; spec < Y_N_MAX; ++spec) {
        const YTABLE* entry = ZoGetFileInfo(spec);
        SCOPED_TRACE(entry->name);
        std::set<std::string> fields = FieldNames(static_cast<ZOSPEC>(spec));
        // The ASSERT ends the whole test at the first table the dictionary lacks.
        ASSERT_FALSE(fields.empty());
        // Every field that an index key names must exist in that table.
        for (int k = 0; k < entry->idx_count; ++k) {
            for (const std::string& name : KeyFields(entry->idx_keys[k])) {
                EXPECT_TRUE(fields.count(name)) << "index key " << entry->idx_keys[k] << " needs " << name;
            }
        }
    }
}

// Only presence is checked: the dictionary may hold more fields than are listed here, but none of
// these may be missing.
TEST(StructureDictionary, HoldsTheFieldsTheLibraryUses) {
    struct Case {
        ZOSPEC spec;
        std::set<std::string> fields;
    } cases[] = {
        {Y_PRODUCTS,
         {"ID", "CODE", "DESCR", "PATH", "UNIT", "FRACTION", "FRACTION2", "WEIGHTMODE", "UNIT_NAME"}},
        {Y_SUBPRODS, {"ID", "CODE", "DESCR", "PATH"}},
        {Y_CNTS, {"ID", "CODE", "DESCR", "SPEC_W", "LOADING", "FTYPE", "COST", "PROD_KEY", "SUBP_KEY"}},
        {Y_BASES, {"ID", "CODE", "DESCR", "SPEC_W", "FILL_Q", "FILL_W", "COST", "PROD_KEY", "SUBP_KEY"}},
        {Y_BASESFRM, {"ID", "FORMULA", "WEIGHTMODE", "PROD_KEY", "SUBP_KEY"}},
        {Y_CANS, {"ID", "DESCR", "NOM_Q", "CAN_WEIGHT", "H_MIN", "H_MAX", "ZERO_FLAG", "FLAGS"}},
        {Y_FRM,
         {"ID", "KEY1", "KEY2", "KEY3", "COMMENT", "BASE_ID", "CAN_ID", "FORMULA", "X_02", "Y_02", "Z_02",
          "X_10", "Y_10", "Z_10"}},
        {Y_FRM_REFL, {"FRM_ID", "R_400", "R_420", "R_560", "R_700"}},
        {Y_MASK, {"TYPE", "PNT_ID"}},
        {Y_RULER, {"RTYPE", "PTR_ID", "RULE"}},
        {Y_PARAM, {"KEY", "VALUE", "COMMENT"}},
        {Y_CNT_BLND, {"ID", "PTR_ID", "PTR_CONCP"}},
        {Y_BAS_BLND, {"ID", "PTR_ID", "PTR_CONCP"}},
        {Y_SINGLE_KS, {"CM_TYPE", "SUBSTR_ID"}},
        {Y_SUBSTRATE, {"ID", "BASE_ID", "CM_TYPE"}},
        {Y_SINGLE_BLND, {"CM_TYPE", "SUBSTR_ID", "PTR_ID"}},
        {Y_TBLCODE, {"ID", "PROD_ID", "SUBP_ID", "BASE_ID", "CAN_ID", "FRM_ID", "BARCODE"}},
        {Y_COLORKEY, {"ID", "KEY1", "KEY2", "KEY3"}},
        {Y_CLRPRDS, {"CLR_ID", "PRD_ID", "SPD_ID"}},
        {Y_APPROACH, {"DOMIN", "CONTR", "SDOM1", "SDOM2"}},
        {Y_ARCHIVE,
         {"ID",         "CUS_ID",   "DATAID",    "PROD_ID",    "SUBP_ID",    "UNIT",       "FRACTION",
          "WEIGHTMODE", "KEY1",     "KEY2",      "KEY3",       "NCS",        "COMMENT",    "BASE_ID",
          "FILL_QC",    "FILL_WC",  "CAN_ID",    "CAN_WEIGHT", "NOM_Q0",     "FORMULA",    "PART",
          "UNDCOAT_ID", "SPROC_ID", "SUBSTR_ID", "FRM_REFL",   "X_02",       "Y_02",       "Z_02",
          "X_10",       "Y_10",     "Z_10",      "DATA1",      "DATA2",      "FRM_BASEID", "FRM_BASE",
          "BAS_WEIGHT", "BASFILLQ", "BASFILLW",  "BASSPEC_W",  "CUSCAN_DES", "CUS_NAME",   "BUILDING",
          "CUS_ADR"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(ZoGetFileInfo(c.spec)->name);
        std::set<std::string> fields = FieldNames(c.spec);
        for (const std::string& name : c.fields) EXPECT_TRUE(fields.count(name)) << name;
    }
}

TEST(StructureDictionary, ArchiveFieldsHaveTheirStoredWidths) {
    dictionary::DictionaryTable archive;
    // The table is asked for in lower case and without an extension, as the catalogue names need
    // not match the dictionary's case.
    ASSERT_TRUE(dictionary::ReadDictionaryTable(kDictionary, "archive", &archive));
    struct Width {
        const char* name;
        char type;
        int length, decimals;
    } widths[] = {{"DATAID", 'C', 10, 0}, {"UNIT", 'N', 8, 3},      {"FILL_QC", 'N', 11, 4},
                  {"NOM_Q0", 'N', 9, 3},  {"FORMULA", 'C', 250, 0}, {"X_02", 'N', 6, 2},
                  {"DATA1", 'D', 8, 0},   {"BASSPEC_W", 'N', 7, 2}, {"CUS_ADR", 'C', 90, 0}};
    // Each listed field must be present; every field of that name is checked for type, length and
    // decimals.
    for (const Width& w : widths) {
        bool found = false;
        for (const auto& f : archive.fields) {
            if (f.name != w.name) continue;
            found = true;
            EXPECT_EQ(f.type, w.type) << w.name;
            EXPECT_EQ(f.length, w.length) << w.name;
            EXPECT_EQ(f.decimals, w.decimals) << w.name;
        }
        EXPECT_TRUE(found) << w.name;
    }
}

}  // namespace
