#pragma once
// Reading one table's structure from the structure dictionary ("DataBase.DCT").
//
// The dictionary is a text file of "key=value" lines after a header line beginning with
// "[DBF"; a line beginning with "]" ends it. Each table has five keys made of "DBF_" and its
// file name in upper case without ".DBF": _KIND (one value), _FNAME, _FTYPE, _FLEN and _FKIND
// (one ";"-separated item per field).
#include <string>
#include <vector>

namespace dictionary {

// Longest line the dictionary may hold, line end excluded.
inline constexpr size_t kMaxDictionaryLine = 4095;
// Longest text format of a field ("%254s" and the like), without its terminating NUL.
inline constexpr size_t kMaxFieldFormat = 10;

struct DictionaryField {
    std::string name;  // as written in the _FNAME line, at most 10 characters
    char type = 'C';   // C, N, D, L or M
    int length = 0;    // D, L and M have their fixed lengths 8, 1 and 10
    int decimals = 0;  // 0 except for N
    std::string kind;  // letters among T, G, H, R (upper case)
};

struct DictionaryTable {
    std::string kind;  // letters among T, G, H (upper case)
    std::vector<DictionaryField> fields;
};

// The key prefix of a table file name: "cnts.dbf" and "cnts" give "DBF_CNTS".
std::string DictionaryPrefix(const std::string& tableFileName);

// Reads the structure of `tableFileName` from the dictionary file at host path `path`.
// False (and `table` emptied) when the file cannot be read, the table is not described, one of
// its five keys is missing or has the wrong number of items, or a line is too long, a name
// empty or too long, a type unknown or a length out of range.
bool ReadDictionaryTable(const std::string& path, const std::string& tableFileName, DictionaryTable* table);

// The printf pattern that writes a value of the field at its width: "%10s", "%5ld",
// "%10.3lf", "%1c", ...; "" for a type without one.
std::string FieldTextFormat(char type, int length, int decimals);

}  // namespace dictionary
