#pragma once
// An open index of a Wdbase handle: its compiled key, its FOR condition and its file. Internal
// to the store.
#include <memory>
#include <string>

#include "store/index_condition.h"
#include "store/key_encoding.h"
#include "store/ntx_file.h"
#include "store/wdbase.h"

struct Wdbase::Index {
    std::unique_ptr<store::IndexKey> key;
    store::IndexCondition condition;  // as the file's header stores it
    store::NtxFile file;
    // Another handle replaced the file while changes for it were queued here: it is built
    // anew from the table once the collected records are written.
    bool rebuild = false;
    bool rebuilt = false;  // built so by the batch a commit just wrote
};
