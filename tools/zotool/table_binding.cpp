/*
 * Binds a Wdbase handle to a table and its index files, pairing each name with the key at the same
 * position.
 */
#include "zotool/table_binding.h"

#include "zotool/table_files.h"

namespace zotool {

bool BindTable(Wdbase& db, const std::string& host, const std::vector<std::string>& names,
               const std::vector<std::string>& keys) {
    std::vector<const char*> name_ptrs, key_ptrs;
    // keys must hold at least as many entries as names; the pointers borrow from both vectors.
    for (size_t i = 0; i < names.size(); ++i) {
        name_ptrs.push_back(names[i].c_str());
        key_ptrs.push_back(keys[i].c_str());
    }
    return names.size() <= kWdbaseMaxIndexes &&
           db.SetFiles(Directory(host).c_str(), Stem(host).c_str(), static_cast<int>(names.size()),
                       name_ptrs.data(), key_ptrs.data());
}

}  // namespace zotool
