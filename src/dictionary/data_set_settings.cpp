// The data set's settings: records of its PARAM table, found by KEY on index 1.
#include <charconv>
#include <cstdio>
#include <string>

#include "dictionary/table_set_ex.h"
#include "platform/code_page.h"
#include "tables/borrowed_table.h"

namespace {

// The key as the index holds it: padded to the field's width, so that "DATAID" does not find
// a longer key that begins with it.
std::string IndexKey(Wdbase* db, const std::string& key) {
    // With width 10, "DATAID" becomes "DATAID" and four blanks; a key already that wide or wider,
    // or a width of 0 or less, passes unchanged.
    std::string padded = key;
    int width = db->FieldLen("KEY");
    if (width > 0 && padded.size() < static_cast<size_t>(width)) padded.resize(width, ' ');
    return padded;
}

// The leading unsigned number of `text` after blanks; 0 when there is none or it overflows.
uint32_t LeadingNumber(const std::string& text) {
    // Digits after blanks and tabs up to the first non-digit: "  42 days" gives 42, while "abc",
    // "-1" and any number above 4294967295 give 0.
    size_t start = text.find_first_not_of(" \t");
    if (start == std::string::npos) return 0;
    uint32_t value = 0;
    auto [end, ec] = std::from_chars(text.data() + start, text.data() + text.size(), value);
    (void)end;
    return ec == std::errc() ? value : 0;
}

std::string Limited(std::string text, size_t limit) {
    if (text.size() > limit) text.resize(limit);
    return text;
}

}  // namespace

// The outputs are filled only on an exact match of the padded key on index 1; an empty key, a
// missing one or a table that cannot be borrowed gives false and leaves them as they were.
bool CZotableEx::GetParam(const std::string& key, std::string* value, std::string* comment) {
    if (key.empty()) return false;
    BorrowedTable db(*this, Handle(Y_PARAM));
    if (!db) return false;
    bool found = db->SelectIdx(1) && db->Seek(IndexKey(db.get(), key).c_str()) == 1;
    if (found) {
        if (value != nullptr) *value = db->Read("VALUE", 1, 1);
        if (comment != nullptr) *comment = db->Read("COMMENT", 1, 1);
    }
    return found;
}

bool CZotableEx::SetParam(const std::string& key, const std::string& value, const std::string& comment) {
    if (key.empty()) return false;
    BorrowedTable db(*this, Handle(Y_PARAM));
    if (!db) return false;
    // A text longer than its field would be cut silently: refuse it instead.
    bool ok = key.size() <= static_cast<size_t>(db->FieldLen("KEY")) &&
              value.size() <= static_cast<size_t>(db->FieldLen("VALUE")) &&
              comment.size() <= static_cast<size_t>(db->FieldLen("COMMENT")) && db->SelectIdx(1);
    // A key with no record gets a blank record appended, which the writes below fill, so a key is
    // stored at most once.
    if (ok && db->Seek(IndexKey(db.get(), key).c_str()) != 1) ok = db->AppendBlank() != 0;
    if (ok) {
        // The writes run in order and stop at the first failure, which also skips the Flush.
        ok = db->WriteString("KEY", key.c_str()) && db->WriteString("VALUE", value.c_str()) &&
             db->WriteString("COMMENT", comment.c_str()) && db->Flush();
    }
    return ok;
}

// An absent key or a value without a leading number gives 0, so 0 also stands for no id.
uint32_t CZotableEx::GetParamGdataId(bool absolute) {
    std::string value;
    return GetParam(absolute ? "ABS_DATAID" : "DATAID", &value, nullptr) ? LeadingNumber(value) : 0;
}

bool CZotableEx::SetParamGdataId(const std::string& value, const std::string& comment, bool absolute) {
    return SetParam(absolute ? "ABS_DATAID" : "DATAID", value, comment);
}

// 0 when CODEPAGE is absent or its value has no leading number.
unsigned CZotableEx::GetParamCodePage() {
    std::string value;
    return GetParam("CODEPAGE", &value, nullptr) ? LeadingNumber(value) : 0;
}

bool CZotableEx::SetParamCodePage(const std::string& value, const std::string& comment) {
    return SetParam("CODEPAGE", value, comment);
}

// Taken from the platform, not from the PARAM table.
unsigned CZotableEx::GetSystemCodePage() { return platform::OemCodePage(); }

std::string CZotableEx::GetParamHTMLPath() {
    std::string value;
    // An absent HTMLPATH gives an empty string; a longer value is cut to 259 characters.
    return GetParam("HTMLPATH", &value, nullptr) ? Limited(value, 259) : "";
}

bool CZotableEx::SetParamHTMLPath(const std::string& value, const std::string& comment) {
    return SetParam("HTMLPATH", value, comment);
}

bool CZotableEx::GetParamFrmHistoryEnabled() {
    std::string value;
    // Any leading number other than 0 turns history on; an absent key or non-numeric text leaves
    // it off.
    return GetParam("FRM_HISTORY", &value, nullptr) && LeadingNumber(value) != 0;
}

bool CZotableEx::SetParamFrmHistoryEnabled(bool enabled, const std::string& comment) {
    // Stored as the text 1 or 0, which GetParamFrmHistoryEnabled reads back through LeadingNumber.
    return SetParam("FRM_HISTORY", enabled ? "1" : "0", comment);
}

bool CZotableEx::GetParamLastCheck(std::string& value, std::string& comment) {
    value.clear();
    comment.clear();
    // Both outputs are cleared first, so false leaves them empty; found texts are cut to 1023
    // characters each.
    if (!GetParam("CHECK_INFO", &value, &comment)) return false;
    value = Limited(value, 1023);
    comment = Limited(comment, 1023);
    return true;
}

bool CZotableEx::SetParamLastCheck(const std::string& value, const std::string& comment) {
    return SetParam("CHECK_INFO", value, comment);
}
