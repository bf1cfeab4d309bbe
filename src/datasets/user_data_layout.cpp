/*
 * Fixed-column text formats for user data. A header line is eight '*' marks, a 32-character
 * description and the directory. A group line is an 8-character table name and a 10-character
 * field name. An item line holds keys, a description, the field's shape and its value at fixed
 * columns. The writers use FormatC widths that match the column constants Column reads back, and
 * kUserDataFields gives each field the index used for flag positions.
 */
#include "datasets/user_data_layout.h"

#include <algorithm>
#include <cstdlib>

#include "formula/c_format.h"
#include "platform/ascii_case.h"

// This order defines field indices 0 to 6, and the flag arrays in the group code follow it.
const UserDataField kUserDataFields[kUserDataFieldCount] = {
    {Y_BASES, "BASES", "COST"}, {Y_CNTS, "CNTS", "COST"},  {Y_CNTS, "CNTS", "SPEC_W"},
    {Y_CANS, "CANS", "H_MIN"},  {Y_CANS, "CANS", "H_MAX"}, {Y_CANS, "CANS", "ZERO_FLAG"},
    {Y_CANS, "CANS", "FLAGS"},
};

namespace {

constexpr size_t kMarkWidth = 8;
constexpr size_t kHeaderDescrWidth = 32;
constexpr size_t kTableWidth = 8;
constexpr size_t kFieldWidth = 10;

// Columns of an item line (0-based start, width).
constexpr size_t kProdKeyAt = 8, kKeyWidth = 5;
constexpr size_t kSubpKeyAt = 13;
constexpr size_t kIdAt = 18;
constexpr size_t kRecordDescrAt = 23, kRecordDescrWidth = 24;
constexpr size_t kItemFieldAt = 47;
constexpr size_t kTypeAt = 57;
constexpr size_t kLengthAt = 58, kLengthWidth = 3;
constexpr size_t kDecimalsAt = 61, kDecimalsWidth = 2;
constexpr size_t kValueAt = 63;

// A start past the end of the line gives ""; a width running past the end gives the rest of the
// line.
std::string Column(const std::string& line, size_t at, size_t width = std::string::npos) {
    return at < line.size() ? line.substr(at, width) : "";
}

std::string TrimmedRight(std::string text) {
    // When the text is all spaces, npos + 1 wraps to 0 and the text becomes empty.
    text.erase(text.find_last_not_of(' ') + 1);
    return text;
}

}  // namespace

int UserDataFieldIndex(const std::string& table, const std::string& field) {
    // The padding spaces of fixed columns are dropped before the case-insensitive comparison.
    const std::string t = TrimmedRight(table), f = TrimmedRight(field);
    for (int i = 0; i < kUserDataFieldCount; ++i) {
        if (platform::EqualsIgnoringCase(t, kUserDataFields[i].table) &&
            platform::EqualsIgnoringCase(f, kUserDataFields[i].field)) {
            return i;
        }
    }
    return -1;
}

std::string UserDataHeaderLine(const std::string& descr, const std::string& dataDir) {
    // The description is padded or cut to exactly 32 characters, so the directory always starts at
    // column 40.
    return FormatC("********%-32.32s%s", descr.c_str(), dataDir.c_str());
}

void SplitUserDataHeader(const std::string& header, std::string* descr, std::string* dataDir) {
    if (descr != nullptr) *descr = Column(header, kMarkWidth, kHeaderDescrWidth);
    if (dataDir != nullptr) *dataDir = Column(header, kMarkWidth + kHeaderDescrWidth);
}

std::string UserDataGroupLine(const UserDataField& field) {
    return FormatC("%-8.8s%-10.10s", field.table, field.field);
}

int UserDataFieldOfGroupLine(const std::string& line) {
    // "CANS    H_MIN     " splits into "CANS    " and "H_MIN     ", which trim and match index 3.
    return UserDataFieldIndex(Column(line, 0, kTableWidth), Column(line, kTableWidth, kFieldWidth));
}

UserDataItem SplitUserDataItemLine(const std::string& line) {
    UserDataItem item;
    item.table = Column(line, 0, kTableWidth);
    item.prodKey = Column(line, kProdKeyAt, kKeyWidth);
    item.subpKey = Column(line, kSubpKeyAt, kKeyWidth);
    item.id = Column(line, kIdAt, kKeyWidth);
    item.recordDescr = Column(line, kRecordDescrAt, kRecordDescrWidth);
    item.field = Column(line, kItemFieldAt, kFieldWidth);
    item.type = Column(line, kTypeAt, 1);
    item.length = Column(line, kLengthAt, kLengthWidth);
    item.decimals = Column(line, kDecimalsAt, kDecimalsWidth);
    const int length = std::atoi(item.length.c_str());
    // The value's width comes from the length column; a length of 0 or a non-number gives width 1,
    // and a shorter line gives what is there.
    item.value = Column(line, kValueAt, static_cast<size_t>(std::max(length, 1)));
    return item;
}

std::string UserDataItemLine(const UserDataRecordValue& record) {
    // The same minimum width of 1 as the reading side, so writing and reading cut the value alike.
    const int width = std::max(record.length, 1);
    return FormatC("%-8.8s%5ld%5ld%5ld%-24.24s%-10.10s%c%3d%2d%-*.*s", record.table.c_str(),
                   static_cast<long>(record.prodKey), static_cast<long>(record.subpKey),
                   static_cast<long>(record.id), record.recordDescr.c_str(), record.field.c_str(),
                   record.type, record.length, record.decimals, width, width, record.value.c_str());
}
