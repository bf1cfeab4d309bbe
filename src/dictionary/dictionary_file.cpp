/*
 * Reads one table's field structure out of the text dictionary and gives each field type its
 * printf pattern. ReadDictionaryTable makes two passes over the file. The first finds the table's
 * _FNAME line under a "[DBF" header and keeps the names as written. The second seeks back to just
 * after that header and reads the other four keys in upper case up to the closing "]". Items
 * splits each value, and MakeField checks every field against what a table file can hold before
 * anything reaches the caller.
 */
#include "dictionary/dictionary_file.h"

#include <cctype>
#include <charconv>
#include <cstdio>
#include <memory>
#include <optional>

namespace dictionary {
namespace {

constexpr const char* kWhite = " \t\r\n\f\v";

std::string Trim(const std::string& text) {
    size_t first = text.find_first_not_of(kWhite);
    if (first == std::string::npos) return "";
    size_t last = text.find_last_not_of(kWhite);
    return text.substr(first, last - first + 1);
}

std::string Upper(std::string text) {
    for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

bool StartsWith(const std::string& text, const std::string& prefix) {
    return text.compare(0, prefix.size(), prefix) == 0;
}

// The ";"-separated items after the first "=", each trimmed. An empty value has no items.
std::vector<std::string> Items(const std::string& line) {
    std::vector<std::string> items;
    size_t eq = line.find('=');
    // Only the first "=" splits the line, so a value may itself hold "="; a value "x; ;y" gives
    // "x", "" and "y", with the inner empty item kept.
    std::string value = eq == std::string::npos ? "" : Trim(line.substr(eq + 1));
    if (value.empty()) return items;
    size_t start = 0;
    while (true) {
        size_t semi = value.find(';', start);
        items.push_back(
            Trim(value.substr(start, semi == std::string::npos ? std::string::npos : semi - start)));
        if (semi == std::string::npos) break;
        start = semi + 1;
    }
    return items;
}

struct FileCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

// One line without its line end; nullopt at end of file. `too_long` is set for a line that
// exceeds the dictionary's limit.
std::optional<std::string> ReadLine(std::FILE* f, bool* too_long) {
    std::string line;
    int c;
    bool any = false;
    while ((c = std::fgetc(f)) != EOF) {
        any = true;
        if (c == '\n') break;
        // At most one character past the limit is kept, just enough for the check below to see
        // that the line was too long; a "\r" before the line end stays in the line and counts
        // toward the limit.
        if (line.size() <= kMaxDictionaryLine) line.push_back(static_cast<char>(c));
    }
    if (!any) return std::nullopt;
    if (line.size() > kMaxDictionaryLine) *too_long = true;
    return line;
}

bool ParseInt(const std::string& text, int* value) {
    if (text.empty()) return false;
    // The whole text must be the number: "12a", " 12" and "+12" fail, while a leading "-" is
    // accepted.
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), *value);
    return ec == std::errc() && end == text.data() + text.size();
}

// "12" or "12.3" into length and decimals.
bool ParseLength(const std::string& item, int* length, int* decimals) {
    size_t dot = item.find('.');
    *decimals = 0;
    if (!ParseInt(item.substr(0, dot), length)) return false;
    if (dot != std::string::npos && !ParseInt(item.substr(dot + 1), decimals)) return false;
    return true;
}

bool OnlyLetters(const std::string& text, const char* allowed) {
    for (char c : text) {
        if (std::string(allowed).find(c) == std::string::npos) return false;
    }
    return true;
}

// Applies the fixed lengths of D, L and M and checks what a table file can hold.
bool MakeField(const std::string& name, const std::string& type, const std::string& length,
               const std::string& kind, DictionaryField* field) {
    if (name.empty() || name.size() > 10 || type.empty()) return false;
    field->name = name;
    field->type = type[0];
    field->kind = kind;
    if (!OnlyLetters(field->kind, "TGHR")) return false;
    // The length is parsed for every type, so D, L and M still need a well-formed length even
    // though the switch replaces it.
    if (!ParseLength(length, &field->length, &field->decimals)) return false;
    switch (field->type) {
        case 'D':
        case 'L':
        case 'M':
            field->length = field->type == 'D' ? 8 : field->type == 'L' ? 1 : 10;
            field->decimals = 0;
            return true;
        case 'C':
            field->decimals = 0;
            return field->length >= 1 && field->length <= 254;
        case 'N':
            // Decimals must leave room for a digit and the point: with length 5 at most 3 decimals
            // pass, so "5.3" is accepted and "5.4" refused.
            return field->length >= 1 && field->length <= 20 && field->decimals >= 0 &&
                   (field->decimals == 0 || field->decimals <= field->length - 2);
        default:
            return false;
    }
}

}  // namespace

std::string DictionaryPrefix(const std::string& tableFileName) {
    std::string name = Upper(tableFileName);
    if (name.size() >= 4 && name.compare(name.size() - 4, 4, ".DBF") == 0) name.resize(name.size() - 4);
    return "DBF_" + name;
}

bool ReadDictionaryTable(const std::string& path, const std::string& tableFileName, DictionaryTable* table) {
    *table = DictionaryTable();
    File file(std::fopen(path.c_str(), "rb"));
    if (!file) return false;

    const std::string prefix = DictionaryPrefix(tableFileName);
    const std::string kind_key = prefix + "_KIND=", name_key = prefix + "_FNAME=",
                      type_key = prefix + "_FTYPE=", len_key = prefix + "_FLEN=",
                      fkind_key = prefix + "_FKIND=";
    bool too_long = false;

    // First pass: where the group starts, and the field names in the case they are written.
    long group_start = -1;
    std::vector<std::string> names;
    while (auto raw = ReadLine(file.get(), &too_long)) {
        std::string line = Trim(*raw);
        // This pass compares the trimmed line as written, so the "[DBF" header and the _FNAME key
        // are found only in upper case.
        if (line.empty() || line[0] == '#') continue;
        if (StartsWith(line, "[DBF")) {
            // Each header clears the names, so only an _FNAME line after the last header read
            // before the stop counts; the offset kept is just past that header line.
            group_start = std::ftell(file.get());
            names.clear();
        } else if (group_start >= 0 && StartsWith(line, name_key)) {
            names = Items(line);
            if (names.empty()) break;
        } else if (line[0] == ']') {
            break;
        }
    }
    if (too_long || names.empty() || std::fseek(file.get(), group_start, SEEK_SET) != 0) return false;

    // Second pass: the other four keys, compared in upper case.
    const size_t n = names.size();
    std::optional<std::vector<std::string>> kind, types, lengths, kinds;
    while (auto raw = ReadLine(file.get(), &too_long)) {
        std::string line = Upper(Trim(*raw));
        if (line.empty() || line[0] == '#') continue;
        if (line[0] == ']') break;
        std::optional<std::vector<std::string>>* target = nullptr;
        size_t expected = n;
        if (StartsWith(line, kind_key)) {
            target = &kind;
            expected = 1;
        } else if (StartsWith(line, type_key)) {
            target = &types;
        } else if (StartsWith(line, len_key)) {
            target = &lengths;
        } else if (StartsWith(line, fkind_key)) {
            target = &kinds;
        } else {
            continue;
        }
        std::vector<std::string> items = Items(line);
        // A key with the wrong item count ends the pass at once, and any key not read by then
        // stays unset and fails the check below; a repeated key replaces its earlier items.
        if (items.size() != expected) break;
        *target = std::move(items);
    }
    if (too_long || !kind || !types || !lengths || !kinds) return false;
    // The table kind is a single item of letters among T, G and H; R is allowed only in a field's
    // kind.
    if (!OnlyLetters((*kind)[0], "TGH")) return false;

    DictionaryTable result;
    result.kind = (*kind)[0];
    result.fields.resize(n);
    for (size_t i = 0; i < n; ++i) {
        // One bad field fails the whole table, and `table` is assigned only after every field
        // passes, so on failure it stays as emptied at the start.
        if (!MakeField(names[i], (*types)[i], (*lengths)[i], (*kinds)[i], &result.fields[i])) return false;
    }
    *table = std::move(result);
    return true;
}

std::string FieldTextFormat(char type, int length, int decimals) {
    char buf[32];
    switch (type) {
        case 'C':
        case 'D':
        case 'M':
            // A one-character text is written as a single char with "%1c"; any other width gives
            // "%<length>s", for example "%10s".
            if (length == 1) return "%1c";
            std::snprintf(buf, sizeof buf, "%%%ds", length);
            break;
        case 'L':
            return "%1d";
        case 'N':
            if (decimals < 1) {
                // Integers narrower than 5 use "%Nd" and wider ones "%Nld"; with decimals the
                // split is at width 8, so N 7.2 gives "%7.2f" and N 10.3 gives "%10.3lf".
                std::snprintf(buf, sizeof buf, length < 5 ? "%%%dd" : "%%%dld", length);
            } else {
                std::snprintf(buf, sizeof buf, length < 8 ? "%%%d.%df" : "%%%d.%dlf", length, decimals);
            }
            break;
        default:
            return "";
    }
    std::string format(buf);
    // A pattern longer than kMaxFieldFormat gives "" rather than a cut pattern.
    return format.size() <= kMaxFieldFormat ? format : "";
}

}  // namespace dictionary
