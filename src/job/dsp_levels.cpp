/*
 * Turns a job's dispenser level texts into per-dispenser arrays of circuit numbers and levels.
 * LoadLevels clears the holder, takes the entry count from the job, sizes the entries to it and
 * parses the texts in order through ParseLevelText. operator[] hands out pointers into that array,
 * which stay valid until the next Clear or LoadLevels.
 */
#include "job/dsp_levels.h"

#include <string>
#include <string_view>

#include "job/hformula.h"
#include "job/tag_tokens.h"
#include "platform/trace.h"

namespace {

// "circuit,level,..." into pairs. An empty level between commas is level 0 ("22,,3,4" holds
// circuit 22 at 0); a circuit with nothing after it, or only a final comma, is dropped.
void ParseLevelText(std::string_view text, DspLevelInfo& entry) {
    size_t at = 0;
    while (true) {
        const size_t comma = text.find(',', at);
        if (comma == std::string_view::npos) break;
        const std::string_view circuit = text.substr(at, comma - at);
        const size_t next = text.find(',', comma + 1);
        const std::string_view level = text.substr(
            comma + 1, next == std::string_view::npos ? std::string_view::npos : next - comma - 1);
        if (level.empty() && next == std::string_view::npos) break;
        // The circuit passes through ClampToInt32 to fit the int array, while the level goes into
        // the double array unclamped.
        entry.circuits.push_back(ClampToInt32(LeadingNumber(circuit)));
        entry.levels.push_back(LeadingNumber(level));
        if (next == std::string_view::npos) break;
        at = next + 1;
    }
    entry.nCircuits = static_cast<int>(entry.circuits.size());
}

}  // namespace

int HDspLevels::LoadLevels(const HFormula* job) {
    Clear();
    if (job == nullptr) {
        platform::Trace("Invalid Formula for HDspLevels Ctor");
        return 0;
    }
    count_ = job->NDspLevelsStrings();
    if (count_ <= 0) {
        count_ = 0;
        return 0;
    }
    // Entries are sized to the job's count even when the loop stops early at the six-slot cap or
    // at an empty text. Entries it never reaches stay default (no circuits, slave 0), and Count
    // still reports the full count.
    entries_.resize(count_);
    for (int i = 0; i < count_ && i < HFormula::kMaxDspLevels; ++i) {
        const HFDspLevel level = job->GetDspLevel(i);
        if (level.text.empty()) break;
        entries_[i].slaveId = level.id;
        ParseLevelText(level.text, entries_[i]);
    }
    return 1;
}

DspLevelInfo* HDspLevels::operator[](int i) {
    if (i < 0 || i >= count_) return nullptr;
    return &entries_[i];
}

void HDspLevels::Clear() {
    count_ = 0;
    entries_.clear();
}
