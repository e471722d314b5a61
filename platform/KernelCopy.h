#pragma once
// The POSIX layer's copy of a run of bytes from one open file to another in
// the kernel, without passing them through the program's memory.

#include <cstddef>
#include <cstdint>

namespace seqwright::fs {

// One call of the copy: bytes copied, 0 when nothing was, or -1 with errno
// set. The kernel's (KernelCopyRange), or a test's stand-in.
using CopyRangeCall = long (*)(int from, std::int64_t fromOffset, int to, std::int64_t toOffset,
                               std::size_t size);

// copy_file_range on Linux; elsewhere always -1 with ENOSYS.
long KernelCopyRange(int from, std::int64_t fromOffset, int to, std::int64_t toOffset,
                     std::size_t size);

// Copies `size` bytes of `from` at `fromOffset` to `to` at `toOffset` with
// as many calls as it takes, as far as they go: a refusal (EXDEV, ENOSYS,
// EINVAL, EOPNOTSUPP, ...), any other error and a call that copies nothing
// end it; an interrupted call is made again. Returns how many bytes were
// copied, all of them from the start of the run.
std::size_t CopyAsFarAsItGoes(int from, std::int64_t fromOffset, int to, std::int64_t toOffset,
                              std::size_t size, CopyRangeCall call = KernelCopyRange);

}  // namespace seqwright::fs
