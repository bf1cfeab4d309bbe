/*
 * Saves the flush setting and turns flushing off; the destructor restores it.
 */
#include "store/bulk_mode.h"

#include "store/wdbase.h"

namespace store {

BulkMode::BulkMode() : was_flushing_(Wdbase::FlushOn()) { Wdbase::FlushSet(0); }

BulkMode::~BulkMode() { Wdbase::FlushSet(was_flushing_ ? 1 : 0); }

}  // namespace store
