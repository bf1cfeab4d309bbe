#pragma once
// Puts several new files of one table in place at once (a packed table with its rebuilt
// indexes, a table in a new structure), so that a kill at any moment leaves either all the
// old files or all the new ones once the table is next opened.
//
// The new files are written and synced beside their targets first. Then a journal naming
// every rename is written beside the table ("<TABLE>.~zo.replace", made whole under a
// scratch name and renamed into place, with a checksum), the renames are made, the directory
// is synced and the journal removed. A journal found by a later open, whose maker is gone,
// lists only finished files: the open makes the renames that are still to be made.
#include <string>
#include <utility>
#include <vector>

#include "store/files/side_file.h"

namespace store {

class FileReplacement {
  public:
    explicit FileReplacement(std::string table_path) : table_path_(std::move(table_path)) {}

    // `file` is finished and synced; it is to take the place of `target`, in its directory.
    void Add(SideFile file, std::string target);

    // Makes the replacement. False with a reason; when the journal could not be put in
    // place nothing changed, otherwise the next open of the table completes the renames.
    bool Commit(std::string* error);

  private:
    std::string table_path_;
    std::vector<std::pair<SideFile, std::string>> moves_;
};

enum class LeftReplacement {
    kNone,       // no journal: nothing was left unfinished
    kCompleted,  // a killed process's replacement was completed
    kBusy,       // another process is replacing the files right now and did not finish in time
    kRefused,    // the journal is damaged or is not this table's: left alone
    kFailed,     // the renames could not be made
};

// Completes what a killed process left of a replacement of the table at `table_path`;
// `side_files` are the side files beside it (SideFilesBeside). `message` says what was done
// or why not.
LeftReplacement CompleteLeftReplacement(const std::vector<std::string>& side_files,
                                        const std::string& table_path, std::string* message);

}  // namespace store
