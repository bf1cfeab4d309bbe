#pragma once
// The text layout of user data: a group (a header line, then one line per selected field) and
// an item list (the same header line, then one line per record and field with its value).
//
//   header  "********%-32.32s%s"  description, data directory
//   group   "%-8.8s%-10.10s"      table, field
//   item    table (1-8), PROD_KEY (9-13), SUBP_KEY (14-18), ID (19-23) as "%5ld", DESCR (24-47),
//           field (48-57), type (58), length (59-61) "%3d", decimals (62-63) "%2d", value (64 on,
//           the field's length, one character when it is 0 or 1)
#include <cstdint>
#include <string>

#include "tables/catalogue.h"

// The fields user data can keep, in the order a group lists them.
struct UserDataField {
    ZOSPEC spec;
    const char* table;  // the table's file name without extension
    const char* field;
};
constexpr int kUserDataFieldCount = 7;
extern const UserDataField kUserDataFields[kUserDataFieldCount];

// The index in kUserDataFields of the (table, field) pair, names compared without regard to case
// and trailing blanks; -1 when user data does not keep that field.
int UserDataFieldIndex(const std::string& table, const std::string& field);

std::string UserDataHeaderLine(const std::string& descr, const std::string& dataDir);
// The description (columns 9-40 as they stand) and the directory (from column 41) of a header;
// null outputs are skipped.
void SplitUserDataHeader(const std::string& header, std::string* descr, std::string* dataDir);

std::string UserDataGroupLine(const UserDataField& field);
// The kUserDataFields index a group line names, -1 when none.
int UserDataFieldOfGroupLine(const std::string& line);

// The columns of an item line, as they stand (a short line gives empty columns).
struct UserDataItem {
    std::string table;
    std::string prodKey;
    std::string subpKey;
    std::string id;
    std::string recordDescr;
    std::string field;
    std::string type;
    std::string length;
    std::string decimals;
    std::string value;
};
UserDataItem SplitUserDataItemLine(const std::string& line);

// The item line of one record's value. `value` is the field as stored (its full width).
struct UserDataRecordValue {
    std::string table;
    int32_t prodKey = 0;
    int32_t subpKey = 0;
    int32_t id = 0;
    std::string recordDescr;
    std::string field;
    char type = 'C';
    int length = 0;
    int decimals = 0;
    std::string value;
};
std::string UserDataItemLine(const UserDataRecordValue& record);
