#pragma once
// Benchmark inputs of an exact size, the same bytes for the same seed on
// every platform: real-looking All Sequence images (sound or lightly
// damaged) and plain random bytes.

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

namespace seqwright::bench {

enum class FixtureKind {
    Sound,    // sequences of 17 tracks each, then a trailer chunk
    Damaged,  // as Sound, with about one sequence in 16 damaged
    Random,   // random bytes
    // As Sound, every sequence hit by a failing disk: a sector (512 bytes at
    // a multiple of 512) of zeros or of other bytes among its tracks.
    Sectors,
    // As Sound with no header chunk and no trailer: track chunks alone, the
    // one sequence file a repair makes of them as large as the input.
    Tracks,
};

std::optional<FixtureKind> ParseFixtureKind(std::string_view name);
std::string_view FixtureKindName(FixtureKind kind);

// The smallest size the kind can be made in (a sound image needs room for
// one whole sequence and its trailer).
std::uint64_t MinimumFixtureSize(FixtureKind kind);

// Receives the fixture in pieces, in order; each piece is valid only
// during the call.
using FixtureSink = std::function<void(std::span<const std::uint8_t>)>;

// Hands exactly `size` bytes to the sink. `size` must be at least
// MinimumFixtureSize(kind).
void WriteFixture(FixtureKind kind, std::uint64_t size, std::uint64_t seed,
                  const FixtureSink& sink);

std::vector<std::uint8_t> MakeFixture(FixtureKind kind, std::uint64_t size, std::uint64_t seed = 1);

// An All Sequence file as the instrument writes it, counted in sequences
// rather than bytes: `sequences` of them (at least 2), the second one a
// track short (16 tracks), then the trailer chunk. The test of a user's
// file through the windows: one notice, and every other sequence kept.
void WriteSequenceSet(int sequences, std::uint64_t seed, const FixtureSink& sink);

}  // namespace seqwright::bench
