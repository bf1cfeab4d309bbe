/*
 * Decides which index files a table command works on. DataSetTable counts a table as a data-set
 * table when the catalogue knows its name and another catalogue table lies in its directory or up
 * to two levels above. ChooseIndexes first inspects each given index and refuses one the catalogue
 * gives to another table or whose key does not fit. For a data-set table it then adds the
 * catalogue's indexes, unless only the given ones were asked for. Otherwise it scans the table's
 * directory for .NTX files and adds the usable ones when asked to take those beside it, or lists
 * them as unconfirmed when not.
 */
#include "zotool/table_indexes.h"

#include <cctype>
#include <filesystem>

#include "platform/file_system.h"
#include "platform/host_path.h"
#include "tables/catalogue.h"

namespace zotool {
namespace {

std::string Upper(std::string text) {
    for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

// The file `name` + `extension` in `dir` as it is written there (names are matched without
// regard to case), or in upper case, as the store creates it, when there is none.
std::string FileIn(const std::string& dir, const std::string& name, const char* extension) {
    const std::string wanted = Upper(name) + extension;
    const std::vector<platform::DirEntry> found = platform::ListDirectory(dir, wanted);
    return dir + (found.empty() ? wanted : found.front().name);
}

// Settles what the catalogue says about `index`, a file of the table `spec`: the key it is to
// have, and that a file it names is this table's even when its key is wrong.
void ApplyCatalogue(int32_t spec, IndexFile* index) {
    // The catalogue entry is matched on the file's stem, in either case.
    const YTABLE* table = ZoGetFileInfo(spec);
    for (int32_t i = 0; i < table->idx_count; ++i) {
        if (Upper(table->idx_names[i]) != Upper(Stem(index->path))) continue;
        index->catalogue_key = table->idx_keys[i];
        if (index->state == IndexState::kForeign) index->state = IndexState::kDamaged;
        // A usable index whose header key differs from the catalogue's, ignoring case, is marked
        // damaged, and the problem quotes both keys.
        if (index->state == IndexState::kUsable && Upper(index->expression) != Upper(index->catalogue_key)) {
            index->state = IndexState::kDamaged;
            index->problem =
                "key \"" + index->expression + "\", the catalogue's is \"" + index->catalogue_key + "\"";
        }
    }
}

std::string TableFileName(int32_t spec) { return Upper(ZoGetFileInfo(spec)->name) + ".DBF"; }

bool GivenIndex(const std::string& host, const std::string& file, store::DbfFile& dbf, int32_t spec,
                IndexFile* index, std::string* error) {
    const std::string path = platform::HostPathOrEmpty(file);
    if (path.empty()) {
        *error = file + ": cannot map the path";
        return false;
    }
    *index = InspectIndex(path, dbf);
    // Ownership is checked only for data-set tables; for other tables the file is judged by its
    // own header.
    if (spec >= 0) {
        const int32_t owner = ZoSpecOfIndex(Stem(path));
        // An index name the catalogue gives to another table is refused even when its key would
        // fit this one.
        if (owner >= 0 && owner != spec) {
            *error = file + " is an index of " + TableFileName(owner) + ", not of " + BaseName(host);
            return false;
        }
        if (owner == spec) ApplyCatalogue(spec, index);
    }
    // A given index that is missing or damaged goes back to the caller; only a foreign key is an
    // error here.
    if (index->state == IndexState::kForeign) {
        *error = file + " is no index of " + BaseName(host) + ": " + index->problem;
        return false;
    }
    return true;
}

// Given indexes are added first, so a later catalogue or directory entry with the same path keeps
// the given one's inspection.
void AddUnlessListed(IndexFile index, std::vector<IndexFile>* indexes) {
    for (const IndexFile& listed : *indexes) {
        if (listed.path == index.path) return;
    }
    indexes->push_back(std::move(index));
}

}  // namespace

namespace {

// True when `dir` holds a catalogue table other than `spec`.
bool HoldsAnotherTable(const std::string& dir, int32_t spec) {
    for (const platform::DirEntry& entry : platform::ListDirectory(dir, "*.DBF")) {
        const int32_t other = ZoSpecOfTable(Stem(entry.name));
        // Directories, names the catalogue does not know, and the table itself are not counted.
        if (!entry.is_directory && other >= 0 && other != spec) return true;
    }
    return false;
}

// "/a/b/" -> "/a/", "" above the root.
std::string Parent(const std::string& dir) {
    // The search starts before the trailing slash, so "/a/b/" gives "/a/". "/" and shorter give
    // "", which ends the walk.
    if (dir.size() < 2) return "";
    const size_t slash = dir.find_last_of('/', dir.size() - 2);
    return slash == std::string::npos ? "" : dir.substr(0, slash + 1);
}

}  // namespace

int32_t DataSetTable(const std::string& host) {
    const int32_t spec = ZoSpecOfTable(Stem(host));
    if (spec < 0) return -1;
    // A product's directory may hold its sub-product table alone; the data directory two
    // levels up holds the rest.
    std::string dir = std::filesystem::absolute(Directory(host)).lexically_normal().string();
    // This checks the table's directory and two parents: for "/d/p/s/" it checks "/d/p/s/",
    // "/d/p/" and "/d/".
    for (int level = 0; level < 3 && !dir.empty(); ++level, dir = Parent(dir)) {
        if (HoldsAnotherTable(dir, spec)) return spec;
    }
    // A catalogue name with no other catalogue table near it is treated as a standalone table.
    return -1;
}

bool ChooseIndexes(const std::string& host, store::DbfFile& dbf, const IndexRequest& request,
                   ChosenIndexes* chosen, std::string* error) {
    const int32_t spec = DataSetTable(host);
    chosen->data_set_table = spec;
    for (const std::string& file : request.given) {
        IndexFile index;
        if (!GivenIndex(host, file, dbf, spec, &index, error)) return false;
        AddUnlessListed(std::move(index), &chosen->indexes);
    }
    if (spec >= 0) {
        // Given indexes without whole_table mean only those indexes are used.
        if (!request.given.empty() && !request.whole_table) return true;
        const YTABLE* table = ZoGetFileInfo(spec);
        for (int32_t i = 0; i < table->idx_count; ++i) {
            // The catalogue's indexes are looked for in the table's own directory.
            IndexFile index = InspectIndex(FileIn(Directory(host), table->idx_names[i], ".NTX"), dbf);
            ApplyCatalogue(spec, &index);
            AddUnlessListed(std::move(index), &chosen->indexes);
        }
        return true;
    }
    // Outside a data set, given indexes are used alone unless beside was also asked for.
    if (!request.given.empty() && !request.beside) return true;
    const std::string dir = Directory(host);
    for (const platform::DirEntry& entry : platform::ListDirectory(dir, "*.NTX")) {
        if (entry.is_directory) continue;
        IndexFile index = InspectIndex(dir + entry.name, dbf);
        // Damaged files are reported as unreadable, while foreign ones are skipped without a note.
        if (index.state == IndexState::kDamaged) chosen->unreadable.push_back(index);
        if (index.state != IndexState::kUsable) continue;
        if (request.beside) {
            AddUnlessListed(std::move(index), &chosen->indexes);
        } else {
            // Usable files that were not asked for are listed apart, so the caller can mention
            // them.
            chosen->unconfirmed.push_back(std::move(index));
        }
    }
    return true;
}

std::string IndexNames(const std::vector<IndexFile>& indexes) {
    std::string names;
    for (const IndexFile& index : indexes) names += (names.empty() ? "" : ", ") + BaseName(index.path);
    return names;
}

}  // namespace zotool
