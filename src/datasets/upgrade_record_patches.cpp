/*
 * Runs the record patches that follow a table's structure upgrade. PatchRecords first asks
 * NeedsPatch whether any record would change, and only then locks the table. It runs
 * PatchBlendSettings for the parameter table or PatchBlankColorantTypes for the other patched
 * kinds, then flushes and unlocks. SplitAtCommas, WholeNumber and FixedBlendValue turn a comma
 * list into fixed-width text.
 */
#include "datasets/upgrade_record_patches.h"

#include <charconv>
#include <cstdio>
#include <optional>
#include <vector>

#include "common/zo_text.h"
#include "store/wdbase.h"

namespace {

std::string Trim(std::string text) {
    Zo_StringTrim(&text, kZoWhiteSpace);
    return text;
}

// Empty items are kept: "A,,B" gives three items, text without a comma gives one item, and ""
// gives one empty item.
std::vector<std::string> SplitAtCommas(const std::string& text) {
    std::vector<std::string> items;
    size_t start = 0;
    for (size_t comma; (comma = text.find(',', start)) != std::string::npos; start = comma + 1)
        items.push_back(text.substr(start, comma - start));
    items.push_back(text.substr(start));
    return items;
}

// After trimming, the whole item must be the number: "12 " gives 12, while "12a" and "+12" give
// nullopt.
std::optional<int> WholeNumber(const std::string& item) {
    const std::string text = Trim(item);
    int value = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

// The fixed-width form of a blend setting held as a list; nullopt for a value that is not a
// list of four items with numbers second and fourth. A value without commas is already fixed.
std::optional<std::string> FixedBlendValue(const std::string& value, bool* is_list) {
    // `is_list` is set for any comma, so a malformed list can still be told apart from an already
    // fixed value.
    const std::vector<std::string> items = SplitAtCommas(value);
    *is_list = items.size() > 1;
    if (items.size() != 4) return std::nullopt;
    const std::optional<int> second = WholeNumber(items[1]);
    const std::optional<int> fourth = WholeNumber(items[3]);
    if (!second || !fourth) return std::nullopt;
    // Only the first character of the third item is used; an empty item becomes a space.
    const char third = items[2].empty() ? ' ' : items[2][0];
    char buf[64];
    // "ABC,12,X,34" gives "ABC" + " 12" + "X" + "  34" = "ABC 12X  34". The first item is cut to
    // three characters, and a number wider than its field widens the text.
    std::snprintf(buf, sizeof buf, "%-3.3s%3d%c%4d", Trim(items[0]).c_str(), *second, third, *fourth);
    return std::string(buf);
}

bool PatchBlendSettings(Wdbase& db, std::string* problem) {
    bool ok = true;
    for (int more = db.Top(); more && !db.Eof(); more = db.Next()) {
        const std::string key = db.Read("KEY", 1, 1);
        if (key != "BLEND_L" && key != "BLEND_S") continue;
        const std::string value = db.Read("VALUE", 1, 1);
        bool is_list = false;
        const std::optional<std::string> fixed = FixedBlendValue(value, &is_list);
        if (fixed) {
            // A failed write records the problem but does not stop the loop, so `problem` holds
            // the last failure.
            if (db.WriteString("VALUE", fixed->c_str())) continue;
            *problem = key + ": cannot be written";
        } else if (is_list) {
            *problem = key + ": \"" + value + "\" is no list of four items";
        } else {
            // A value without a comma is already in fixed form.
            continue;
        }
        ok = false;
    }
    return ok;
}

bool PatchBlankColorantTypes(Wdbase& db, std::string* problem) {
    if (db.FieldNo("CM_TYPE") < 1) {
        *problem = "no field CM_TYPE";
        return false;
    }
    for (int more = db.Top(); more && !db.Eof(); more = db.Next()) {
        // A CM_TYPE that is blank after trimming is the one rewritten.
        if (!Trim(db.Read("CM_TYPE", 0, 0)).empty()) continue;
        // Unlike the blend patch, this stops at the first failed write.
        if (!db.WriteString("CM_TYPE", "C")) {
            *problem = "CM_TYPE cannot be written";
            return false;
        }
    }
    return true;
}

// Whether some record of the table would be changed by its patch: a table that needs nothing
// is not locked or written (it may lie on read-only media).
bool NeedsPatch(ZOSPEC spec, Wdbase& db) {
    const bool settings = spec == Y_PARAM;
    if (!settings && db.FieldNo("CM_TYPE") < 1) return true;  // the patch says why it cannot
    for (int more = db.Top(); more && !db.Eof(); more = db.Next()) {
        if (!settings) {
            if (Trim(db.Read("CM_TYPE", 0, 0)).empty()) return true;
            continue;
        }
        const std::string key = db.Read("KEY", 1, 1);
        // Any comma counts, even in a malformed list, so that the patch runs and reports it.
        if ((key == "BLEND_L" || key == "BLEND_S") && db.Read("VALUE", 1, 1).find(',') != std::string::npos)
            return true;
    }
    return false;
}

}  // namespace

bool HasRecordPatch(ZOSPEC spec) {
    return spec == Y_PARAM || spec == Y_SINGLE_KS || spec == Y_SUBSTRATE || spec == Y_SINGLE_BLND;
}

bool PatchRecords(ZOSPEC spec, Wdbase& db, std::string* problem) {
    // A table needing nothing returns true without being locked or flushed.
    if (!HasRecordPatch(spec) || !NeedsPatch(spec, db)) return true;
    if (!db.Lock()) {
        *problem = "cannot be locked";
        return false;
    }
    bool ok = spec == Y_PARAM ? PatchBlendSettings(db, problem) : PatchBlankColorantTypes(db, problem);
    // The flush runs even after a failed patch, so the records already written are kept; the
    // unlock always follows.
    if (!db.Flush()) {
        *problem = "cannot be written";
        ok = false;
    }
    db.Unlock();
    return ok;
}
