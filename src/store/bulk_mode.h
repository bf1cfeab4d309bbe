#pragma once
// Bulk mode of the record store (Wdbase::FlushSet(0)) for the lifetime of a scope, so that work
// which batches its writes leaves the process as its caller had it, on every way out: the
// setting found at the start is put back at the end (when that was flushing on, the handles
// written with must still be flushed, as after any bulk work). Like the switch itself, guards
// are used from one thread at a time.
namespace store {

class BulkMode {
  public:
    BulkMode();
    ~BulkMode();
    BulkMode(const BulkMode&) = delete;
    BulkMode& operator=(const BulkMode&) = delete;

  private:
    bool was_flushing_;
};

}  // namespace store
