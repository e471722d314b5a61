#pragma once
// A strict reader of Standard MIDI Files, written apart from the engine's
// salvage so that the tests check the playable copies against a second
// reading: one header chunk of length 6, exactly the tracks it counts and
// nothing after them, every event well formed, every track closed by its
// one End of Track.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace seqwright::test {

struct StrictTrack {
    // Id, length and data, inside the bytes read.
    std::span<const std::uint8_t> chunk;
    int events = 0;                   // End of Track not counted
};

struct StrictFile {
    int format = 0;
    int division = 0;
    std::vector<StrictTrack> tracks;
};

// Empty when the bytes are a well-formed file (then *file, when given,
// holds what was read); else the first fault, in words, with its offset.
std::string ReadStrictly(std::span<const std::uint8_t> bytes, StrictFile* file = nullptr);

// The events of a track's data (End of Track not counted) when the data is
// a whole well-formed track that its End of Track closes at its last byte.
std::optional<int> StrictTrackEvents(std::span<const std::uint8_t> data);

// A whole well-formed track (as StrictTrackEvents) in which no event starts
// with 8 zero bytes: music never does, a wiped sector read as events does,
// and the copies take such zeros for damage.
bool StrictTrackIntact(std::span<const std::uint8_t> data);

}  // namespace seqwright::test
