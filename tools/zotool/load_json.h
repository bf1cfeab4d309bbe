#pragma once
// One line of `zotool table dump --json` read back for `zotool table load --json`:
// {"recno":N,"deleted":false,"fields":{"NAME":"text","QTY":1.500,"OK":true,"DAY":null}}
#include <string>
#include <string_view>
#include <vector>

namespace zotool {

struct JsonValueText {
    enum class Kind { kString, kNumber, kLogical, kNull };
    Kind kind = Kind::kNull;
    std::string text;  // a string's bytes (\u00XX is byte XX), a number as written, true/false
};

struct JsonRecordLine {
    bool deleted = false;
    std::vector<std::pair<std::string, JsonValueText>> fields;  // in the order of the line
};

// Reads `line` into `record`; returns "" or what is wrong with the line. "recno" is read and
// left aside: records are appended in the order of the lines.
std::string ReadJsonRecordLine(std::string_view line, JsonRecordLine* record);

}  // namespace zotool
