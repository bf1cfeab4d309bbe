#pragma once
// Whole reads and writes at an offset: the system calls may move fewer bytes than asked, or be
// interrupted by a signal; these carry on until all is moved. False on an error or an early end
// of file (errno then tells why, 0 at end of file).
#include <cstddef>
#include <cstdint>

namespace store {

bool PreadAll(int fd, void* buffer, size_t size, uint64_t offset);
bool PwriteAll(int fd, const void* buffer, size_t size, uint64_t offset);

}  // namespace store
