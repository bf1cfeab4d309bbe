#include "store/bulk_mode.h"

#include "store/wdbase.h"

namespace store {
namespace {

// Guards alive in the process; bulk mode is on exactly while it is above 0.
int g_depth = 0;

}  // namespace

BulkMode::BulkMode() {
    ++g_depth;
    Wdbase::FlushSet(0);
}

BulkMode::~BulkMode() {
    if (--g_depth == 0) Wdbase::FlushSet(1);
}

}  // namespace store
