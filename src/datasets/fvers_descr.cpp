/*
 * Splits and rebuilds a data set's description line. version_ stays the text as given, and only
 * GetCompleteDescr turns it into a number, through VersionNumber.
 */
#include "datasets/fvers_descr.h"

#include "datasets/version_text.h"
#include "formula/c_format.h"

namespace {

// The version stands before a blank in the line's first six characters, or the line has none.
constexpr size_t kLastVersionBlank = 5;

}  // namespace

bool Zo_FVersDescr::Init(const std::string& line) {
    const size_t blank = line.find(' ');
    // "1.05  Interior" has its first blank at 4 and splits there. "Interior paints" has its first
    // blank at 8, so it stays whole with version "1.00".
    if (blank == std::string::npos || blank > kLastVersionBlank) {
        version_ = "1.00";
        descr_ = line;
        return true;
    }
    version_ = line.substr(0, blank);
    const size_t text = line.find_first_not_of(' ', blank);
    descr_ = text == std::string::npos ? "" : line.substr(text);
    return true;
}

std::string& Zo_FVersDescr::GetCompleteDescr(std::string& out) const {
    out = FormatC("%-5.2f %-26.26s", VersionNumber(version_).value_or(0.0), descr_.c_str());
    // Removes the padding that "%-26.26s" adds after a short description.
    out.erase(out.find_last_not_of(' ') + 1);
    return out;
}

bool Zo_FVersDescr::SetVersion(const char* version) {
    if (version == nullptr) return false;
    const std::optional<double> number = VersionNumber(version);
    if (!number || *number < 0) return false;
    version_ = version;
    return true;
}
