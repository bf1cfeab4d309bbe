// Who a child is: its parent and child directories, its description and its data id.
#include "common/zo_file_name.h"
#include "datasets/gdata_child.h"
#include "datasets/settings_data_id.h"
#include "platform/ascii_case.h"

// Checks and keeps a child's identity. Init asks IdentityProblem for a fault and, finding none,
// stores both directories with a trailing backslash, the description and the own-id flag. On any
// problem, Invalidate empties them all, so a failed Init never keeps an earlier identity.
Zo_GDataChild::Zo_GDataChild() = default;

void Zo_GDataChild::Invalidate() {
    invalid_ = true;
    dir_from_.clear();
    dir_to_.clear();
    descr_.clear();
    own_id_ = false;
}

// Returns the first problem found in the order checked, or an empty string. The emptiness checks
// use the texts as given; the comparison and the parent lookup use the texts after
// Zo_AddTrailingBackslash.
std::string Zo_GDataChild::IdentityProblem(const std::string& dirFrom, const std::string& dirTo,
                                           const std::string& descr) {
    std::string from = dirFrom;
    std::string to = dirTo;
    Zo_AddTrailingBackslash(&from);
    Zo_AddTrailingBackslash(&to);
    if (dirFrom.empty()) return std::string("names no parent (no ") + kDirFrom + " card)";
    if (dirTo.empty()) return std::string("names no child directory (no ") + kDirTo + " card)";
    if (descr.empty()) return std::string("gives no description (no ") + kDescr + " card)";
    if (platform::EqualsIgnoringCase(from, to)) return "names the same directory as parent and child";
    if (SettingsDataId(from) == 0) return "names a parent " + from + " that holds no data set with a data id";
    return "";
}

bool Zo_GDataChild::Init(const std::string& dirFrom, const std::string& dirTo, const std::string& descr,
                         bool hasOwnId) {
    std::string from = dirFrom;
    std::string to = dirTo;
    Zo_AddTrailingBackslash(&from);
    Zo_AddTrailingBackslash(&to);
    if (!IdentityProblem(dirFrom, dirTo, descr).empty()) {
        Invalidate();
        return false;
    }
    invalid_ = false;
    dir_from_ = from;
    dir_to_ = to;
    descr_ = descr;
    own_id_ = hasOwnId;
    return true;
}

// Clears only the invalid flag: directories, description and own-id flag keep what they held.
void Zo_GDataChild::InitInDummyMode() { invalid_ = false; }

// Returns true in every state. A null pointer skips that field, and after Invalidate the fields
// come back empty.
bool Zo_GDataChild::GetInfo(std::string* dirFrom, std::string* dirTo, std::string* descr,
                            bool* hasOwnId) const {
    if (dirFrom != nullptr) *dirFrom = dir_from_;
    if (dirTo != nullptr) *dirTo = dir_to_;
    if (descr != nullptr) *descr = descr_;
    if (hasOwnId != nullptr) *hasOwnId = own_id_;
    return true;
}
