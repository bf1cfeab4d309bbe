/*
 * Turns the lines of a structure conversion log into a sentence. Lines of the form "ACTION: field"
 * with a six-character action are parsed by ParseField. The field names are gathered into five
 * comma-separated lists. The lists are joined with "; " in a fixed order: renamed, widened,
 * changed, added, kept.
 */
#include "datasets/upgrade_summary.h"

#include <cstdio>
#include <string_view>

namespace {

struct Field {
    // Eleven bytes: the ten characters %10s can store, plus the terminator.
    char name[11] = {};
    char type = ' ';
    int length = 0;
    int decimals = 0;
};

// One field as a conversion line prints it: "NAME       C   5.0".
bool ParseField(const std::string& text, Field* field) {
    // All four conversions must succeed: "NAME       C   5.0" gives NAME, 'C', 5 and 0.
    return std::sscanf(text.c_str(), "%10s %c %d.%d", field->name, &field->type, &field->length,
                       &field->decimals) == 4;
}

void Append(std::string* list, const std::string& item) { *list += (list->empty() ? "" : ", ") + item; }

std::string Shape(const Field& f) {
    return std::string(1, f.type) + " " + std::to_string(f.length) + "." + std::to_string(f.decimals);
}

}  // namespace

std::string SummariseFieldChanges(const std::vector<std::string>& conversionLog) {
    std::string renamed, widened, changed, added, kept;
    for (const std::string& line : conversionLog) {
        const std::string_view view(line);
        // Any line without a six-character action followed by ": " is skipped; "KEEP  " is padded
        // to six.
        if (view.size() < 8 || view.substr(6, 2) != ": ") continue;
        const std::string_view action = view.substr(0, 6);
        const std::string rest = line.substr(8);
        Field from, to;
        if (action == "INSERT" && ParseField(rest, &to)) {
            Append(&added, to.name);
        } else if (action == "KEEP  " && ParseField(rest, &to)) {
            Append(&kept, to.name);
        } else if (action == "CHANGE") {
            const size_t arrow = rest.find(" -> ");
            if (arrow == std::string::npos || !ParseField(rest.substr(0, arrow), &from) ||
                !ParseField(rest.substr(arrow + 4), &to))
                continue;
            const std::string before = from.name, after = to.name;
            // A field is widened only when the type and decimals are unchanged and the length
            // grows: C 4.0 to C 5.0 gives "ID (4 to 5)", while C 5.0 to C 4.0 gives "changed ID (C
            // 5.0 to C 4.0)". A pure rename appears only under renamed.
            const bool sameShape = from.type == to.type && from.decimals == to.decimals;
            if (before != after) Append(&renamed, before + " to " + after);
            if (sameShape && from.length < to.length) {
                Append(&widened,
                       after + " (" + std::to_string(from.length) + " to " + std::to_string(to.length) + ")");
            } else if (!sameShape || from.length != to.length) {
                Append(&changed, after + " (" + Shape(from) + " to " + Shape(to) + ")");
            }
        }
    }
    std::string summary;
    // "; " goes only between parts that are present, so an empty log gives an empty summary.
    auto part = [&summary](const char* what, const std::string& list) {
        if (!list.empty()) summary += (summary.empty() ? "" : "; ") + std::string(what) + list;
    };
    part("renamed ", renamed);
    part("widened ", widened);
    part("changed ", changed);
    part("added ", added);
    part("kept the shop's own ", kept);
    return summary;
}
