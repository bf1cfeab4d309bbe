#pragma once
// A data set written as an older release left it, for the selection and upgrade tests: tables
// missing fields, blend tables with their owner-named pointer fields, blend settings written as
// lists, blank colorant types; and readers of what the tables hold.
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "dictionary/table_set_ex.h"
#include "registry/directories.h"
#include "store/wdbase.h"
#include "support/dataset_builder.h"
#include "support/scoped_env.h"

namespace gdata_test {

struct Field {
    const char* name;
    char type;
    int length;
    int decimals;
};

struct OldTable {
    std::string below;  // directory below the data directory ("", "P1\\", "P1\\S1\\")
    ZOSPEC spec;
    std::vector<Field> fields;
    std::vector<std::vector<std::string>> rows;  // a row starting with "*" is written deleted
};

// One record: "*" for the deletion mark, then every field's value without blanks around it.
using Record = std::map<std::string, std::string>;

// An id field: ID or a name ending in "_ID"; its values are stored right-aligned, as "%5ld".
inline bool IsIdField(const std::string& name) {
    return name == "ID" || (name.size() > 3 && name.compare(name.size() - 3, 3, "_ID") == 0);
}

// Writes a table through the store, without indexes (an old table's fields may not fit today's
// index keys). False on any failure.
inline bool WriteOldTable(const std::string& dir, const OldTable& table) {
    std::vector<WDBASE_FIELD> fields;
    for (const Field& f : table.fields) {
        WDBASE_FIELD field{};
        std::strncpy(field.name, f.name, 10);
        field.type = f.type;
        field.length = static_cast<uint16_t>(f.length);
        field.decimals = static_cast<uint16_t>(f.decimals);
        fields.push_back(field);
    }
    fields.push_back(WDBASE_FIELD{});
    Wdbase db;
    if (!Zo_MkDir(dir) || !db.SetFiles(dir.c_str(), ZoGetFileInfo(table.spec)->name, 0, nullptr, nullptr) ||
        !db.CreateDb(fields.data()) || !db.Open())
        return false;
    bool ok = true;
    for (const auto& row : table.rows) {
        const bool deleted = !row.empty() && row[0] == "*";
        ok = ok && db.AppendBlank();
        for (size_t i = deleted ? 1 : 0; ok && i < row.size(); ++i) {
            const int field = static_cast<int>(i - (deleted ? 1 : 0)) + 1;
            std::string value = row[i];
            const Field& def = table.fields[static_cast<size_t>(field - 1)];
            if (IsIdField(def.name) && value.size() < static_cast<size_t>(def.length))
                value.insert(0, def.length - value.size(), ' ');
            ok = value.empty() || db.WriteString(field, value.c_str());
        }
        if (ok && deleted) ok = db.Delete();
    }
    return db.Close() && ok;
}

inline std::string FieldName(const Wdbase& db, int field) {
    WDBASE_FIELD info{};
    db.FieldInfo(field, &info);
    return info.name;
}

inline std::string Trim(std::string text) {
    text.erase(0, text.find_first_not_of(' '));
    text.erase(text.find_last_not_of(' ') + 1);
    return text;
}

// The field names of the table in `dir` (empty when it cannot be opened).
inline std::vector<std::string> FieldNames(const std::string& dir, ZOSPEC spec) {
    Wdbase db;
    std::vector<std::string> names;
    if (!db.SetFiles(dir.c_str(), ZoGetFileInfo(spec)->name, 0, nullptr, nullptr) || !db.Open()) return names;
    for (int i = 1; i <= db.FieldCount(); ++i) names.push_back(FieldName(db, i));
    db.Close();
    return names;
}

// Every record of the table in `dir`, in record order.
inline std::vector<Record> Records(const std::string& dir, ZOSPEC spec) {
    Wdbase db;
    std::vector<Record> records;
    if (!db.SetFiles(dir.c_str(), ZoGetFileInfo(spec)->name, 0, nullptr, nullptr) || !db.Open())
        return records;
    for (int32_t r = 1; db.Goto(r); ++r) {
        Record record;
        if (db.Deleted()) record["*"] = "deleted";
        for (int i = 1; i <= db.FieldCount(); ++i) record[FieldName(db, i)] = Trim(db.Read(i, 0, 0));
        records.push_back(record);
    }
    db.Close();
    return records;
}

// The records without the CHECK_INFO setting a selection adds.
inline std::vector<Record> WithoutCheckInfo(std::vector<Record> records) {
    std::erase_if(records, [](const Record& r) { return r.count("KEY") && r.at("KEY") == "CHECK_INFO"; });
    return records;
}

// The dictionary's field names of `spec`.
inline std::vector<std::string> DictionaryNames(ZOSPEC spec) {
    CZotableEx tables;
    std::vector<std::string> names;
    if (!tables.CreateDictionaryItem(spec)) return names;
    for (const WDBASE_FIELD* f = tables.GetDictionaryItem(spec).target; f->name[0] != '\0'; ++f)
        names.push_back(f->name);
    return names;
}

inline const std::map<std::string, std::string> kRenamed = {
    {"CNT_ID", "PTR_ID"}, {"CNT_CONC", "PTR_CONCP"}, {"BAS_ID", "PTR_ID"}, {"BAS_CONC", "PTR_CONCP"}};

// The records an old table's records become: renamed fields under their new names, every
// dictionary field that was missing blank; `patched`: blank colorant types "C", blend lists fixed.
inline std::vector<Record> Upgraded(ZOSPEC spec, const std::vector<Record>& old, bool patched = true) {
    std::vector<Record> upgraded;
    for (const Record& record : old) {
        Record now;
        for (const std::string& name : DictionaryNames(spec)) now[name] = "";
        for (const auto& [name, value] : record) {
            auto renamed = kRenamed.find(name);
            now[renamed == kRenamed.end() ? name : renamed->second] = value;
        }
        if (!patched) {
            upgraded.push_back(now);
            continue;
        }
        if (now.count("CM_TYPE") && now["CM_TYPE"].empty()) now["CM_TYPE"] = "C";
        if (spec == Y_PARAM && now["KEY"] == "BLEND_L") now["VALUE"] = "ABC 12X  34";
        if (spec == Y_PARAM && now["KEY"] == "BLEND_S") now["VALUE"] = "DE   5Y   7";
        upgraded.push_back(now);
    }
    return upgraded;
}

// The old data set: settings without COMMENT, colorants missing most fields, a product with a
// sub-product, blend tables with old field names at the data, product and sub-product levels,
// blank colorant types.
inline std::vector<OldTable> OldDataSet() {
    return {
        {"",
         Y_PARAM,
         {{"KEY", 'C', 16, 0}, {"VALUE", 'C', 40, 0}},
         {{"DATAID", "3010000101"},
          {"ABS_DATAID", "1000000001"},
          {"CODEPAGE", "850"},
          {"BLEND_L", "ABC,12,X,34"},
          {"BLEND_S", " DE , 5,Y,7"}}},
        {"",
         Y_CNTS,
         {{"ID", 'C', 5, 0}, {"CODE", 'C', 16, 0}, {"DESCR", 'C', 40, 0}},
         {{"1", "WH", "White"}, {"*", "2", "OX", "Oxide red"}, {"3", "BK", "Black"}}},
        {"",
         Y_PRODUCTS,
         {{"ID", 'C', 5, 0}, {"DESCR", 'C', 40, 0}, {"PATH", 'C', 15, 0}},
         {{"1", "Interior", "P1"}}},
        {"P1\\",
         Y_SUBPRODS,
         {{"ID", 'C', 5, 0}, {"DESCR", 'C', 40, 0}, {"PATH", 'C', 15, 0}},
         {{"1", "Matt", "S1"}}},
        {"",
         Y_CNT_BLND,
         {{"ID", 'C', 5, 0}, {"CNT_ID", 'C', 5, 0}, {"CNT_CONC", 'N', 9, 5}, {"R_400", 'N', 6, 2}},
         {{"1", "1", "0.12500", "45.50"}, {"2", "3", "1.00000", "3.25"}}},
        {"P1\\",
         Y_BAS_BLND,
         {{"ID", 'C', 5, 0}, {"BAS_ID", 'C', 5, 0}, {"BAS_CONC", 'N', 9, 5}},
         {{"1", "2", "0.50000"}}},
        {"",
         Y_SINGLE_KS,
         {{"ID", 'C', 5, 0}, {"SUBSTR_ID", 'C', 5, 0}, {"CM_TYPE", 'C', 1, 0}},
         {{"1", "1", ""}, {"2", "1", "X"}, {"*", "3", "2", " "}}},
        {"P1\\S1\\",
         Y_SINGLE_BLND,
         {{"ID", 'C', 5, 0}, {"CNT_ID", 'C', 5, 0}, {"CNT_CONC", 'N', 9, 5}, {"CM_TYPE", 'C', 1, 0}},
         {{"1", "2", "0.25000", ""}, {"2", "1", "0.75000", "S"}}},
        {"",
         Y_SUBSTRATE,
         {{"ID", 'C', 5, 0}, {"CODE", 'C', 16, 0}, {"CM_TYPE", 'C', 1, 0}},
         {{"1", "PAPER", ""}}},
    };
}

// A workstation with the source tree's dictionary.
class GDataTest : public ::testing::Test {
  protected:
    static constexpr const char* kDir = "C:\\GDATA\\OLD\\";

    bool WriteOld(const std::string& dir = kDir) {
        for (const OldTable& table : OldDataSet()) {
            if (!WriteOldTable(dir + table.below, table)) return false;
        }
        return true;
    }

    testing_support::ScopedWorkstation ws_;
    testing_support::ScopedEnv appdir_{"ZO_APPDIR", std::string(ZO_SOURCE_DIR) + "/data/"};
};

}  // namespace gdata_test
