// The definition file: one card per line. Reading takes the child's identity from the
// data-set-level cards; writing puts the identity back into them and replaces the file whole.
#include <algorithm>
#include <charconv>
#include <cstdio>
#include <mutex>

#include "datasets/gdata_child.h"
#include "datasets/settings_data_id.h"
#include "datasets/text_lines_file.h"
#include "dictionary/table_set_ex.h"
#include "platform/ascii_case.h"

namespace {

// Longer lines are refused rather than cut: a cut filter may select or delete other records.
constexpr size_t kMaxLineLength = 4095;
constexpr const char* kDataSetSection = "00000000";

// Position of the first data-set-level card (section "00000000", no table) with `key`, or -1.
int FindDataSetCard(const std::vector<std::string>& cards, const char* key) {
    for (size_t i = 0; i < cards.size(); ++i) {
        const Zo_GDataChild::Card card = Zo_GDataChild::SplitCard(cards[i]);
        if (card.section == kDataSetSection && card.table.find_first_not_of(' ') == std::string::npos &&
            platform::EqualsIgnoringCase(card.key, key)) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

std::string DataSetValue(const std::vector<std::string>& cards, const char* key) {
    const int position = FindDataSetCard(cards, key);
    return position < 0 ? "" : Zo_GDataChild::SplitCard(cards[static_cast<size_t>(position)]).value;
}

void RemoveDataSetCards(std::vector<std::string>& cards, const char* key) {
    for (int position; (position = FindDataSetCard(cards, key)) >= 0;) cards.erase(cards.begin() + position);
}

// One card of the key stays: with two, sorting could put the other first, and the next reading
// would take the child for another one.
void SetDataSetCard(std::vector<std::string>& cards, const char* key, const std::string& value) {
    RemoveDataSetCards(cards, key);
    cards.push_back(Zo_GDataChild::JoinCard({kDataSetSection, "", "", key, value}));
}

uint32_t IdNumber(const std::string& text) {
    uint32_t number = 0;
    std::from_chars(text.data(), text.data() + text.size(), number);
    return number;
}

}  // namespace

// The clock gives one id per second, so the id is moved on past every id this process gave out
// before, past the child's previous id and past its parent's: two definitions written within
// one second must still name two data sets.
std::string Zo_GDataChild::NewChildId(const std::string& previous, uint32_t parent) {
    static std::mutex mutex;
    static uint32_t last_given = 0;
    std::string clock;
    CZotableEx().CreateNewGdataId(clock);
    std::lock_guard<std::mutex> lock(mutex);
    uint32_t id = std::max(IdNumber(clock), last_given + 1);
    while (id == 0 || id == IdNumber(previous) || id == parent) ++id;
    last_given = id;
    char text[16];
    std::snprintf(text, sizeof text, "%010lu", static_cast<unsigned long>(id));
    return text;
}

namespace {

// A card the file can carry: one line, not so long that reading refuses it. A line end inside a
// value would make reading find two cards, the second one written by whoever chose the value.
bool IsWritableCard(const std::string& card) {
    return card.size() <= kMaxLineLength && card.find_first_of("\r\n") == std::string::npos;
}

}  // namespace

bool Zo_GDataChild::Read(const std::string& file) {
    std::vector<std::string> lines;
    std::vector<std::string> cards;
    bool readable = ReadTextLines(file, lines);
    read_problem_ = readable ? "" : "cannot be read";
    for (size_t n = 0; n < lines.size(); ++n) {
        const std::string& line = lines[n];
        if (line.size() > kMaxLineLength && readable) {
            read_problem_ = "holds a line longer than " + std::to_string(kMaxLineLength) +
                            " characters (line " + std::to_string(n + 1) + ")";
            readable = false;
        }
        const size_t start = line.find_first_not_of(" \t\r\n\v\f");
        if (start != std::string::npos) cards.push_back(line.substr(start));
    }
    if (!readable) {
        Invalidate();
        cards_.clear();
        file_.clear();
        child_id_.clear();
        return false;
    }
    cards_ = std::move(cards);
    const std::string id = DataSetValue(cards_, kGdtId);
    read_problem_ = IdentityProblem(DataSetValue(cards_, kDirFrom), DataSetValue(cards_, kDirTo),
                                    DataSetValue(cards_, kDescr));
    if (!Init(DataSetValue(cards_, kDirFrom), DataSetValue(cards_, kDirTo), DataSetValue(cards_, kDescr),
              !id.empty())) {
        file_.clear();
        child_id_.clear();
        return false;
    }
    file_ = file;
    child_id_ = id;
    return true;
}

bool Zo_GDataChild::Write(const std::string& file) {
    if (invalid_ || file.empty()) return false;
    // A failed write leaves the child as it was, as well as the file.
    const std::vector<std::string> cards_before = cards_;
    std::string child_id = child_id_;
    SetDataSetCard(cards_, kDirFrom, dir_from_);
    SetDataSetCard(cards_, kDirTo, dir_to_);
    SetDataSetCard(cards_, kDescr, descr_);
    if (!own_id_) {
        RemoveDataSetCards(cards_, kGdtId);
    } else {
        if (file_.empty() || !platform::EqualsIgnoringCase(file_, file) || child_id.empty()) {
            child_id = NewChildId(child_id_, SettingsDataId(dir_from_));
        }
        SetDataSetCard(cards_, kGdtId, child_id);
    }
    Card_Sort();
    const bool written = std::all_of(cards_.begin(), cards_.end(), IsWritableCard) && !cards_.empty() &&
                         WriteTextLines(file, cards_);
    if (!written) {
        cards_ = cards_before;
        return false;
    }
    child_id_ = std::move(child_id);
    file_ = file;
    return true;
}
