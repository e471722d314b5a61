#pragma once
// Where a MIDI file's chunks lie: the header and track chunks the chunk walk
// meets (it steps over damaged lengths and foreign bytes), and the chunks of
// other kinds (a karaoke file's, a vendor's) found where a length led and
// no known id stood, whose own lengths lead on to a known chunk or the end.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace seqwright::midifile {

struct OtherChunk {
    std::size_t at = 0;
    std::size_t end = 0;
    std::string id;
};

struct ChunkMap {
    std::vector<std::size_t> headers;  // in order
    std::vector<std::size_t> tracks;   // in order
    std::vector<OtherChunk> others;    // in order
    // Places where the walk found no known id, for the salvage (a track
    // whose id alone is spoilt is recovered from them).
    std::vector<std::size_t> unknownIds;

    // The first chunk of any kind that starts after `at`, or `size`.
    std::size_t NextChunkAfter(std::size_t at, std::size_t size) const;
};

// bytes: at least one byte, fewer than 2 GiB.
ChunkMap MapChunks(std::span<const std::uint8_t> bytes);

}  // namespace seqwright::midifile
