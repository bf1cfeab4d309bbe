#pragma once
// An open index of a Wdbase handle: its compiled key and its file. Internal to the store.
#include <memory>
#include <string>

#include "store/key_encoding.h"
#include "store/ntx_file.h"
#include "store/wdbase.h"

struct Wdbase::Index {
    std::unique_ptr<store::IndexKey> key;
    store::NtxFile file;
};
