#pragma once
// Inputs built to be hard on the salvage of playable copies: notes that
// run on past a length too short, tracks hit by damage at every turn,
// tracks of bytes that are no music, many small damaged tracks. Each is made
// at an exact size, the same bytes for the same seed on every platform.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "Fixture.h"

namespace seqwright::bench {

enum class HostileKind {
    // One sequence whose one track claims 16 bytes, then blocks of `period`
    // bytes (256 unless named) of notes in running status, each closed by 9
    // zero bytes, then a trailer.
    ShortLengthRuns,
    // One track of notes in running status with its true length, 4 random
    // bytes written over it every `period` bytes.
    Hit,
    // One track with its true length, its data random bytes.
    RandomInTrack,
    // One track with its true length, its data random bytes below 0x80.
    LowInTrack,
    // Random bytes below 0x80 and nothing else.
    LowBytes,
    // One track with its true length, its data zeros.
    ZerosInTrack,
    // Sequences of 17 short tracks, one byte of each track chunk smashed
    // (its id and length included), then a trailer.
    SmashedTracks,
};

struct HostileShape {
    HostileKind kind;
    std::uint32_t period = 0;  // for ShortLengthRuns and Hit
};

// "short-length-runs", "short-length-runs-K" (blocks of K bytes, at least
// 16), "hit-every-K" (K at least 8), "random-in-track",
// "low-in-track", "low-bytes", "zeros-in-track", "smashed-tracks".
std::optional<HostileShape> ParseHostileShape(std::string_view name);
std::string HostileShapeName(const HostileShape& shape);

// The smallest size the shape can be made in.
std::uint64_t MinimumHostileSize(const HostileShape& shape);

// Hands exactly `size` bytes to the sink; `size` at least MinimumHostileSize.
void WriteHostile(const HostileShape& shape, std::uint64_t size, std::uint64_t seed,
                  const FixtureSink& sink);

}  // namespace seqwright::bench
