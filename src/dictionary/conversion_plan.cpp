#include "dictionary/conversion_plan.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <set>

#include "dictionary/table_set_ex.h"
#include "tables/catalogue.h"

namespace {

std::string FieldLine(const char* action, const WDBASE_FIELD& f) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%-6.6s: %-10.10s %c %3d.%d", action, f.name, f.type, f.length,
                  f.decimals);
    return buf;
}

std::string ChangeLine(const WDBASE_FIELD& from, const WDBASE_FIELD& to) {
    char buf[96];
    std::snprintf(buf, sizeof buf, "%-6.6s: %-10.10s %c %3d.%d -> %-10.10s %c %3d.%d", "CHANGE", from.name,
                  from.type, from.length, from.decimals, to.name, to.type, to.length, to.decimals);
    return buf;
}

// The width a target field needs to hold every value of its source whole: a text its length, a
// number its whole digits with the target's decimals (0 when the types differ).
int KeepingWidth(const WDBASE_FIELD& source, const WDBASE_FIELD& target) {
    if (source.type != target.type) return 0;
    if (target.type == 'C') return source.length;
    if (target.type != 'N') return 0;
    auto point = [](int decimals) { return decimals > 0 ? decimals + 1 : 0; };
    return std::min(20, source.length - point(source.decimals) + point(target.decimals));
}

// The old name that a rename rule gives for target field `name`; null when none does.
const char* OldName(const YTABLE_RENAMEFIELD* renames, const char* name) {
    for (const YTABLE_RENAMEFIELD* r = renames; r != nullptr && r->new_name != nullptr; ++r) {
        if (r->old_name != nullptr && std::strcmp(r->new_name, name) == 0) return r->old_name;
    }
    return nullptr;
}

// The dictionary fields that the table's index keys name: what identifies its records. A table
// without indexes is identified by all its fields.
std::set<std::string> KeyFields(const YTABLE& entry, const WDBASE_FIELD* dictionary) {
    std::set<std::string> names;
    for (const WDBASE_FIELD* f = dictionary; f->name[0] != '\0'; ++f) names.insert(f->name);
    if (entry.idx_count < 1) return names;
    std::set<std::string> keys;
    for (int i = 0; i < entry.idx_count && i < kWdbaseMaxIndexes; ++i) {
        const std::string key = entry.idx_keys[i] != nullptr ? entry.idx_keys[i] : "";
        std::string word;
        for (size_t at = 0; at <= key.size(); ++at) {
            const unsigned char c = at < key.size() ? static_cast<unsigned char>(key[at]) : ' ';
            if (std::isalnum(c) || c == '_') {
                word += static_cast<char>(std::toupper(c));
            } else {
                if (names.count(word)) keys.insert(word);
                word.clear();
            }
        }
    }
    return keys.empty() ? names : keys;
}

std::string Joined(const std::set<std::string>& names) {
    std::string text;
    for (const std::string& name : names) text += (text.empty() ? "" : ", ") + name;
    return text;
}

}  // namespace

ConversionPlan PlanConversion(const Wdbase& table, const WDBASE_FIELD* dictionary, const YTABLE& entry,
                              const YTABLE_RENAMEFIELD* renames, bool exactLength) {
    ConversionPlan plan;
    const std::set<std::string> keys = KeyFields(entry, dictionary);
    std::vector<bool> used(table.FieldCount() + 1, false);
    bool sharesKey = false;
    for (const WDBASE_FIELD* d = dictionary; d->name[0] != '\0'; ++d) {
        WDBASE_FIELD target = *d;
        WDBASE_FIELD source{};
        // A table that already has the new name keeps that field; a rename applies only to a
        // table holding just the old one.
        int no = table.FieldNo(target.name);
        if (no < 1) {
            const char* old = OldName(renames, target.name);
            no = old != nullptr ? table.FieldNo(old) : 0;
        }
        if (no < 1) {
            plan.log.push_back(FieldLine("INSERT", target));
            plan.needed = true;
        } else {
            used[no] = true;
            sharesKey = sharesKey || keys.count(target.name) > 0;
            table.FieldInfo(no, &source);
            source.reserved = static_cast<uint16_t>(no);
            if (!exactLength) {
                const int keep = KeepingWidth(source, target);
                if (target.length < keep) {
                    target.length = static_cast<uint16_t>(keep);  // existing data is never cut
                }
            }
            bool differs = source.type != target.type || source.decimals != target.decimals ||
                           std::strcmp(source.name, target.name) != 0;
            differs =
                differs || (exactLength ? source.length != target.length : target.length > source.length);
            if (differs) {
                plan.log.push_back(ChangeLine(source, target));
                plan.needed = true;
            }
        }
        plan.target.push_back(target);
        plan.source.push_back(source);
    }
    plan.dictionaryCount = static_cast<int>(plan.target.size());
    if (!sharesKey) {
        plan.refusal = "shares no key field (" + Joined(keys) + ") with the dictionary's structure";
        plan.log.clear();
        plan.needed = false;
        return plan;
    }
    // The table's own fields follow the dictionary's, as they are: they hold a shop's data.
    for (int no = 1; no < static_cast<int>(used.size()); ++no) {
        if (used[no]) continue;
        WDBASE_FIELD own{};
        table.FieldInfo(no, &own);
        own.reserved = 0;
        WDBASE_FIELD source = own;
        source.reserved = static_cast<uint16_t>(no);
        plan.target.push_back(own);
        plan.source.push_back(source);
    }
    if (plan.needed) {
        for (size_t i = plan.dictionaryCount; i < plan.target.size(); ++i)
            plan.log.push_back(FieldLine("KEEP", plan.target[i]));
    }
    plan.target.push_back(WDBASE_FIELD{});
    plan.source.push_back(WDBASE_FIELD{});
    return plan;
}
