#pragma once
// The fixtures' random draws: splitmix64, with our own bounded draws, since
// the standard distributions differ between standard libraries and a
// fixture must not.

#include <cstdint>

#include "SplitMix64.h"

namespace seqwright::bench {

class Rng {
  public:
    explicit Rng(std::uint64_t seed) : bits_(seed) {}

    std::uint64_t Next() { return bits_.Next(); }
    // 0 to bound - 1.
    std::uint32_t Below(std::uint32_t bound) {
        return static_cast<std::uint32_t>(((Next() >> 32) * bound) >> 32);
    }
    bool OneIn(std::uint32_t n) { return Below(n) == 0; }

  private:
    test::SplitMix64 bits_;
};

}  // namespace seqwright::bench
