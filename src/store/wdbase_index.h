#pragma once
// An open index of a table handle: its compiled key, its FOR condition and its file. Internal
// to the store.
#include <memory>
#include <string>

#include "store/expr/index_condition.h"
#include "store/key_encoding.h"
#include "store/ntx/ntx_file.h"

namespace store {

struct TableIndex {
    std::unique_ptr<IndexKey> key;
    IndexCondition condition;  // as the file's header stores it
    NtxFile file;
    // Another handle replaced the file while changes for it were queued here: it is built
    // anew from the table once the collected records are written.
    bool rebuild = false;
    bool rebuilt = false;  // built so by the batch a commit just wrote
};

}  // namespace store
