#pragma once
// Numbers given out once: the last one given is kept in a small text file, replaced whole (written
// beside it, synced, renamed into place) on every change, so a number is never given twice, not
// even after the records that carried it are gone.
#include <cstdint>
#include <functional>
#include <string>

// Takes the next number of the counter file `host` (a host path): the first one that is at least
// `atLeast`, past the last one recorded and not `inUse`. It is recorded before it is returned: one
// that is then never used leaves a gap. The caller holds a lock every program taking numbers from
// the same file takes too. 0 when the file cannot be written (nothing is recorded then).
uint64_t TakeNumber(const std::string& host, uint64_t atLeast,
                    const std::function<bool(uint64_t)>& inUse = nullptr);
