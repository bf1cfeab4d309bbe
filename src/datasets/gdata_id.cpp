/*
 * Turns the ten-character data-id text into a version and back. Both setters go through
 * VersionHundredths, which turns the version into hundredths, and BuildIdText, which splits those
 * hundredths around five columns of the absolute id.
 */
#include "datasets/gdata_id.h"

#include <cmath>
#include <optional>

#include "datasets/version_text.h"
#include "formula/c_format.h"

namespace {

constexpr size_t kIdTextLength = 10;

// The version in hundredths (1.05 is 105) when a data-id text can carry it: two digits before
// the point, two after.
std::optional<long> VersionHundredths(const char* version) {
    if (version == nullptr) return std::nullopt;
    const std::optional<double> number = VersionNumber(version);
    if (!number || *number < 0) return std::nullopt;
    // Rounding, not truncating, keeps 1.05 at 105 even when the double is a little below it.
    // "12.5" gives 1250, which is later written as "12" and "50".
    const long hundredths = std::lround(*number * 100);
    if (hundredths >= 100 * 100) return std::nullopt;
    return hundredths;
}

std::string BuildIdText(uint32_t absId, long hundredths) {
    // Ten columns with padding, so the fourth to eighth columns are the same positions for every
    // id.
    const std::string idColumns = FormatC("%10u", static_cast<unsigned>(absId)).substr(3, 5);
    return FormatC("3%02ld%s%02ld", hundredths / 100, idColumns.c_str(), hundredths % 100);
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

int TwoDigits(const std::string& text, size_t at) { return (text[at] - '0') * 10 + (text[at + 1] - '0'); }

}  // namespace

bool Zo_GDataID::SetData(uint32_t absId, const std::string& idText) {
    if (idText.size() < kIdTextLength || idText[0] != '3') return false;
    // Only the version positions are checked, so TwoDigits reads digits there; "3014567805" gives
    // "1.05".
    for (size_t at : {1, 2, 8, 9}) {
        if (!IsDigit(idText[at])) return false;
    }
    // Two fraction digits: "05" is five hundredths, never five tenths.
    version_ = FormatC("%d.%02d", TwoDigits(idText, 1), TwoDigits(idText, 8));
    abs_id_ = absId;
    return true;
}

bool Zo_GDataID::SetData(uint32_t absId, const char* version) {
    const std::optional<long> hundredths = VersionHundredths(version);
    if (absId == 0 || !hundredths) return false;
    abs_id_ = absId;
    version_ = version;
    id_text_ = BuildIdText(absId, *hundredths);
    return true;
}

bool Zo_GDataID::SetVersion(const char* version) {
    const std::optional<long> hundredths = VersionHundredths(version);
    if (!hundredths) return false;
    version_ = version;
    // Unlike SetData, this builds the text even while the stored absolute id is 0.
    id_text_ = BuildIdText(abs_id_, *hundredths);
    return true;
}
