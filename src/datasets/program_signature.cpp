/*
 * Makes, parses and compares the signature kept in a data set's CHECK_INFO setting. GetSignature
 * formats the library name, the build version and the local time. GetSignatureData locates the
 * last '#', '[', ']', '(' and ')' and cuts out the parts between them. NeedsAdvancedCheck compares
 * only name and version, so a different date or time never calls for a check.
 */
#include "datasets/program_signature.h"

#include <strings.h>

#include <cstdio>
#include <ctime>

#include "common/zo_text.h"
#include "dictionary/table_set_ex.h"
#include "platform/clock.h"

namespace {

// The library decides what a check and an upgrade do (its dictionary, its rules), so the
// signature names the library and the version it was built as.
constexpr const char* kProgramName = "zotable";

std::string Trimmed(const std::string& text, size_t from, size_t to) {
    // An empty or reversed range gives an empty part.
    std::string part = from < to ? text.substr(from, to - from) : "";
    Zo_StringTrim(&part, kZoWhiteSpace);
    return part;
}

}  // namespace

std::string GetSignature() {
    const std::tm now = platform::LocalTime(nullptr);
    char buf[160];
    std::snprintf(buf, sizeof buf, "%s #%s [%04d-%02d-%02d] (%02d:%02d:%02d)", kProgramName, ZO_VERSION,
                  now.tm_year + 1900, now.tm_mon + 1, now.tm_mday, now.tm_hour, now.tm_min, now.tm_sec);
    return buf;
}

bool GetSignatureData(std::string& signature, std::string& name, std::string& version, std::string& date,
                      std::string& time) {
    name.clear();
    version.clear();
    date.clear();
    time.clear();
    // The caller's empty string is filled in place with this build's signature.
    if (signature.empty()) signature = GetSignature();
    const size_t hash = signature.rfind('#');
    const size_t open_date = signature.rfind('[');
    const size_t close_date = signature.rfind(']');
    const size_t open_time = signature.rfind('(');
    const size_t close_time = signature.rfind(')');
    // The last of each mark is used, so the name may itself contain '#' or brackets as long as the
    // final marks are in order.
    for (size_t mark : {hash, open_date, close_date, open_time, close_time}) {
        if (mark == std::string::npos) return false;
    }
    // The marks must run name, '#', version, '[', date, then '(' time ')'. hash 0 would leave no
    // name, and ']' is not compared with '('.
    if (hash == 0 || hash >= open_date || open_date > close_date || open_date > open_time ||
        open_time > close_time) {
        return false;
    }
    std::string n = Trimmed(signature, 0, hash);
    std::string v = Trimmed(signature, hash + 1, open_date);
    std::string d = Trimmed(signature, open_date + 1, close_date);
    std::string t = Trimmed(signature, open_time + 1, close_time);
    // Only lengths are checked: any ten characters pass as a date, and any eight as a time.
    if (n.empty() || v.empty() || d.size() != 10 || t.size() != 8) return false;
    name = n;
    version = v;
    date = d;
    time = t;
    return true;
}

bool NeedsAdvancedCheck(CZotableEx& tables, std::string& lastSignature, std::string& currentSignature) {
    currentSignature = GetSignature();
    std::string value;
    const bool stored = tables.GetParamLastCheck(value, lastSignature);
    std::string last_name, last_version, name, version, date, time;
    // A missing setting, an empty value or one that does not parse calls for a check.
    if (!stored || lastSignature.empty() ||
        !GetSignatureData(lastSignature, last_name, last_version, date, time)) {
        return true;
    }
    // A copy is parsed, since GetSignatureData may rewrite its argument.
    std::string current = currentSignature;
    GetSignatureData(current, name, version, date, time);
    return strcasecmp(last_name.c_str(), name.c_str()) != 0 ||
           strcasecmp(last_version.c_str(), version.c_str()) != 0;
}
