#pragma once
// Bulk mode of the record store (Wdbase::FlushSet(0)) for the lifetime of a scope, so that work
// which batches its writes leaves the process as its caller had it, on every way out.
//
// The store's switch is process wide and cannot be asked for, so the guards keep their own
// process-wide count: the outermost guard switches bulk mode on and gives the normal, synced
// writes back when it ends; an inner guard leaves bulk mode on for its caller. Code that batches
// writes takes a guard instead of calling FlushSet by hand, so that the count tells the truth.
// Like the switch itself, guards are used from one thread at a time.
namespace store {

class BulkMode {
  public:
    BulkMode();
    ~BulkMode();
    BulkMode(const BulkMode&) = delete;
    BulkMode& operator=(const BulkMode&) = delete;
};

}  // namespace store
