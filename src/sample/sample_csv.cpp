/*
 * Parses CSV in two passes: SplitRecords turns the text into lists of values, and ParseCsv takes
 * the first list as the column names and maps each later list onto them by position.
 */
#include "sample/sample_csv.h"

namespace sample {
namespace {

// Splits the text into records of values, honouring quotes across commas and line ends.
bool SplitRecords(const std::string& text, std::vector<std::vector<std::string>>* records,
                  std::string* error) {
    std::vector<std::string> record;
    std::string value;
    bool quoted = false, any = false;
    auto end_record = [&] {
        record.push_back(value);
        value.clear();
        // A record is kept when it has a quoted value, more than one value or a non-empty one, so
        // blank lines are dropped while a line holding only "" stays.
        if (any || record.size() > 1 || !record[0].empty()) records->push_back(record);
        record.clear();
        any = false;
    };
    for (size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (quoted) {
            if (c != '"') {
                value += c;
            } else if (i + 1 < text.size() && text[i + 1] == '"') {
                value += '"';
                ++i;
            } else {
                quoted = false;
            }
        } else if (c == '"') {
            // A quote opens quoting anywhere in a value: ab"c,d"e reads as abc,de.
            quoted = any = true;
        } else if (c == ',') {
            record.push_back(value);
            value.clear();
        } else if (c == '\n') {
            end_record();
        } else if (c != '\r') {
            value += c;
        }
    }
    if (quoted) {
        *error = "unterminated quote";
        return false;
    }
    // Text without a final line end still closes its last record.
    if (!value.empty() || !record.empty() || any) end_record();
    return true;
}

}  // namespace

bool ParseCsv(const std::string& text, CsvTable* table, std::string* error) {
    *table = CsvTable();
    std::vector<std::vector<std::string>> records;
    if (!SplitRecords(text, &records, error)) return false;
    if (records.empty()) {
        *error = "no column line";
        return false;
    }
    table->columns = records[0];
    for (size_t r = 1; r < records.size(); ++r) {
        if (records[r].size() > table->columns.size()) {
            *error = "line " + std::to_string(r + 1) + " has more values than columns";
            return false;
        }
        CsvRow row;
        for (size_t c = 0; c < table->columns.size(); ++c) {
            // Duplicate column names share one map entry, the later value winning.
            row[table->columns[c]] = c < records[r].size() ? records[r][c] : "";
        }
        table->rows.push_back(std::move(row));
    }
    return true;
}

}  // namespace sample
