#include "datasets/user_data_value.h"

#include <cstdint>
#include <string_view>

#include "formula/c_format.h"
#include "store/dbf/xbase_number.h"
#include "store/wdbase.h"

namespace {

constexpr size_t kDateLength = 8;

std::string_view Trimmed(std::string_view text) {
    const size_t first = text.find_first_not_of(' ');
    if (first == std::string_view::npos) return {};
    return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

bool AllDigits(std::string_view text) {
    return text.find_first_not_of("0123456789") == std::string_view::npos;
}

// "-12.50", "3", ".5": an optional sign, digits, an optional point and digits; at least one digit.
bool IsNumberText(std::string_view text) {
    if (!text.empty() && text[0] == '-') text.remove_prefix(1);
    const size_t point = text.find('.');
    const std::string_view whole = text.substr(0, point);
    const std::string_view fraction =
        point == std::string_view::npos ? std::string_view() : text.substr(point + 1);
    return AllDigits(whole) && AllDigits(fraction) && whole.size() + fraction.size() > 0;
}

// Digits after the point that matter: "12.3400" has two.
int SignificantDecimals(std::string_view text) {
    const size_t point = text.find('.');
    if (point == std::string_view::npos) return 0;
    std::string_view fraction = text.substr(point + 1);
    while (!fraction.empty() && fraction.back() == '0') fraction.remove_suffix(1);
    return static_cast<int>(fraction.size());
}

bool WriteNumber(Wdbase& db, int field, std::string_view text) {
    if (text.empty()) return db.WriteString(field, "") != 0;
    if (!IsNumberText(text)) return false;
    const int length = db.FieldLen(field), decimals = db.FieldDec(field);
    if (SignificantDecimals(text) > decimals) return false;
    const double value = store::ParseNumber(text);
    // Printed with the field's decimals, as the field will hold it; the store would drop the
    // decimals of a number too wide for them rather than refuse it.
    if (FormatC("%.*f", decimals, value).size() > static_cast<size_t>(length)) return false;
    if (decimals == 0 && value >= INT32_MIN && value <= INT32_MAX) {
        return db.WriteLong(field, static_cast<int32_t>(value)) != 0;
    }
    return db.WriteDouble(field, value) != 0;
}

bool WriteLogical(Wdbase& db, int field, std::string_view text) {
    if (text.empty()) return db.WriteString(field, "") != 0;
    if (text.size() != 1 || std::string_view("TtFfYyNn").find(text[0]) == std::string_view::npos)
        return false;
    return db.WriteChar(field, text[0]) != 0;
}

bool WriteDate(Wdbase& db, int field, std::string_view text) {
    if (!text.empty() && (text.size() != kDateLength || !AllDigits(text))) return false;
    return db.WriteString(field, std::string(text).c_str()) != 0;
}

bool WriteText(Wdbase& db, int field, std::string_view value) {
    // Trailing blanks are the line's padding; leading ones belong to the text.
    const size_t end = value.find_last_not_of(' ');
    const std::string text(value.substr(0, end == std::string_view::npos ? 0 : end + 1));
    if (text.size() > static_cast<size_t>(db.FieldLen(field))) return false;
    return db.WriteString(field, text.c_str()) != 0;
}

}  // namespace

bool WriteUserDataValue(Wdbase& db, int field, char type, const std::string& value) {
    if (field < 1 || type != db.FieldType(field)) return false;
    switch (type) {
        case 'C':
            return WriteText(db, field, value);
        case 'N':
            return WriteNumber(db, field, Trimmed(value));
        case 'L':
            return WriteLogical(db, field, Trimmed(value));
        case 'D':
            return WriteDate(db, field, Trimmed(value));
        default:
            return false;  // memo and other fields hold no user data
    }
}
