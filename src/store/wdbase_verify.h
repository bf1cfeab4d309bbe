#pragma once
// Checks an index file against its table: a sound tree holding exactly one entry per record
// (on a UNIQUE index: one per distinct key; with a FOR condition: per record for which it is
// true) whose key is the key of that record, in key order.
#include <cstdint>
#include <string>

#include "store/ntx/ntx_format.h"

namespace store {

struct IndexCheck {
    bool ok = false;
    int64_t entries = 0;
    std::string problem;  // the first problem found, "" when ok
};

// What is wrong with the header page of an index file (host path), "" when it is usable.
// Opening the file refuses the same damage but says only that it failed; a report should
// name the damage (an empty file, a short one, a root outside the file) so that the user
// knows what happened to it.
std::string IndexHeaderProblem(const std::string& ntx_path);
// The same, filling *header when the header is usable.
std::string ReadIndexHeader(const std::string& ntx_path, ntx::Header* header);

// Both paths are host paths. Reads only; the table and index may be in use by others. Any
// damage is a problem: a file that is missing, empty or cut short, a header that is no NTX
// header or whose root lies outside the file, a key or FOR condition that does not compile
// against the table, a key whose size is not the index's, a tree with cycles or shared pages,
// a wrong or missing entry, an entry for a record the FOR condition leaves out.
IndexCheck VerifyIndexAgainstTable(const std::string& dbf_path, const std::string& ntx_path);

}  // namespace store
