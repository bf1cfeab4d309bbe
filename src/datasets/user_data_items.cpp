// Reading item lines and comparing item lists.
#include <cstdlib>
#include <string_view>
#include <unordered_set>

#include "datasets/user_data.h"
#include "datasets/user_data_layout.h"
#include "formula/c_format.h"

bool Zo_SplitGDataUserDataItem(const std::vector<std::string>& items, int index, std::string* table,
                               std::string* prodKey, std::string* subpKey, std::string* id,
                               std::string* recordDescr, std::string* field, std::string* type,
                               std::string* length, std::string* decimals, std::string* value,
                               std::string* descr, std::string* dataDir) {
    // Index 0 is valid for any non-empty list and yields only the header's texts.
    if (index < 0 || static_cast<size_t>(index) >= items.size()) return false;
    SplitUserDataHeader(items[0], descr, dataDir);
    if (index == 0) return true;
    const UserDataItem item = SplitUserDataItemLine(items[static_cast<size_t>(index)]);
    // Each output is paired with its column, so null outputs can be skipped in one loop.
    const std::pair<std::string*, const std::string&> columns[] = {
        {table, item.table},
        {prodKey, item.prodKey},
        {subpKey, item.subpKey},
        {id, item.id},
        {recordDescr, item.recordDescr},
        {field, item.field},
        {type, item.type},
        {value, item.value},
    };
    for (const auto& [out, text] : columns) {
        if (out != nullptr) *out = text;
    }
    // atoi turns a non-number into 0, giving "  0"; "5" becomes "  5".
    if (length != nullptr) *length = FormatC("%3d", std::atoi(item.length.c_str()));
    if (decimals != nullptr) *decimals = FormatC("%2d", std::atoi(item.decimals.c_str()));
    return true;
}

bool Zo_DeltaGDataUserDataItem(const std::vector<std::string>& newer, const std::vector<std::string>& older,
                               std::vector<std::string>& delta) {
    delta.clear();
    // At least a header and one item line are needed.
    if (newer.size() < 2) return false;
    delta.push_back(newer[0]);
    // The views point into `older`'s strings, which outlive this call's use of the set; older[0],
    // the header, is left out.
    std::unordered_set<std::string_view> olderItems;
    for (size_t i = 1; i < older.size(); ++i) olderItems.insert(older[i]);
    for (size_t i = 1; i < newer.size(); ++i) {
        // Comparison is byte for byte, so a line differing only in trailing spaces counts as new;
        // duplicates within `newer` are all kept.
        if (olderItems.count(newer[i]) == 0) delta.push_back(newer[i]);
    }
    return true;
}
