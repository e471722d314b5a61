#pragma once
// Only in the crash tests' own build of the command line, never in a program
// that is shipped: with SEQWRIGHT_CRASH_AT_STEP=k the process is ended just
// before its k-th change to the file system (a file created, written,
// synced, moved, removed or its mode or attributes changed), as a kill at
// that moment would end it. Each half of the file layer ends the process in
// its system's way.

#ifdef SEQWRIGHT_CRASH_HOOK

#include <cstdlib>

namespace seqwright::fs {

// Counts one change; true at the change the test asked the process to die before.
inline bool CrashStepReached() {
    static const long killAt = [] {
        const char* value = std::getenv("SEQWRIGHT_CRASH_AT_STEP");
        return value != nullptr ? std::atol(value) : 0L;
    }();
    static long steps = 0;
    return killAt > 0 && ++steps == killAt;
}

}  // namespace seqwright::fs

#endif
