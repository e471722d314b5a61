/*
 * Copies a run of bytes by repeating one bounded call until the run is done or a call makes no
 * progress. The loop takes that call as a parameter, so only the default one depends on the
 * platform.
 */
#include "KernelCopy.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>

namespace seqwright::fs {

long KernelCopyRange(int from, std::int64_t fromOffset, int to, std::int64_t toOffset,
                     std::size_t size) {
#ifdef __linux__
    // The call advances these locals and leaves the descriptors' own file positions alone.
    loff_t in = fromOffset;
    loff_t out = toOffset;
    return static_cast<long>(::copy_file_range(from, &in, to, &out, size, 0));
#else
    (void)from, (void)fromOffset, (void)to, (void)toOffset, (void)size;
    errno = ENOSYS;
    return -1;
#endif
}

std::size_t CopyAsFarAsItGoes(int from, std::int64_t fromOffset, int to, std::int64_t toOffset,
                              std::size_t size, CopyRangeCall call) {
    // The kernel takes at most about 2 GiB a call; whole GiB keep the pages
    // of the run aligned.
    constexpr std::size_t kMostAtOnce = std::size_t{1} << 30;
    std::size_t done = 0;
    while (done < size) {
        const long copied =
            call(from, fromOffset + static_cast<std::int64_t>(done), to,
                 toOffset + static_cast<std::int64_t>(done), std::min(size - done, kMostAtOnce));
        // Nothing was added to done, so the next turn asks for the same range again.
        if (copied < 0 && errno == EINTR) continue;
        if (copied <= 0) break;
        // Capped so that done never passes size and size - done cannot wrap.
        done += std::min(static_cast<std::size_t>(copied), size - done);
    }
    return done;
}

}  // namespace seqwright::fs
