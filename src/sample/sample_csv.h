#pragma once
// The sample data set's source tables: CSV text whose first line names the columns. Values may
// be quoted ("1,12" holds a comma; "" inside quotes is one quote).
#include <map>
#include <string>
#include <vector>

namespace sample {

using CsvRow = std::map<std::string, std::string>;  // column name -> value

struct CsvTable {
    std::vector<std::string> columns;
    std::vector<CsvRow> rows;
};

// False with a reason for an empty text, an unterminated quote or a row with more values
// than there are columns (missing trailing values read as empty).
bool ParseCsv(const std::string& text, CsvTable* table, std::string* error);

}  // namespace sample
