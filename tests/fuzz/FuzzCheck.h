#pragma once
// How the fuzz targets state an invariant. A check runs for every byte
// scanned and every event copied, so its message is a literal or a function
// that builds the message, called only when the invariant breaks.

#include <concepts>
#include <cstdlib>
#include <iostream>
#include <string_view>

namespace seqwright::fuzz {

[[noreturn]] inline void Fail(std::string_view what) {
    std::cerr << "invariant broken: " << what << '\n';
    std::abort();
}

inline void Check(bool holds, const char* what) {
    if (!holds) [[unlikely]]
        Fail(what);
}

template <std::invocable Describe>
void Check(bool holds, Describe&& describe) {
    if (!holds) [[unlikely]]
        Fail(describe());
}

}  // namespace seqwright::fuzz
