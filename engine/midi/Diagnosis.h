#pragma once
// Says what is wrong with a MIDI file's chunks as a strict reader reads
// them, place by place: a header's length and counts, a track's length, its
// End of Track, stray system bytes, running status after a meta or sysex
// event, data bytes above 127, bytes that belong to no chunk. It mends
// nothing: the salvage does.

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "ChunkMap.h"
#include "MidiFindings.h"

namespace seqwright::midifile {

// A finding, and the chunk it concerns (its offset), to number its track by.
struct PlacedFinding {
    MidiFinding finding;
    std::size_t chunk = 0;
};

struct HeaderFields {
    std::uint32_t length = 0;  // as its length field claims
    bool whole = false;        // it holds the 6 bytes of its fields
    std::uint16_t format = 0;
    std::uint16_t tracks = 0;
    std::uint16_t division = 0;
};

HeaderFields ReadHeaderFields(std::span<const std::uint8_t> bytes, std::size_t at);

// The header chunk at `at`, with tracksMet track chunks in its sequence;
// next: where the next chunk starts (or the end).
void DiagnoseHeader(std::span<const std::uint8_t> bytes, std::size_t at, std::size_t next,
                    std::size_t tracksMet, std::vector<PlacedFinding>& found);

// A channel message with a data byte above 127 in a track whose length is
// right (or that the end cuts), which the repair leaves out itself: the
// salvage would read its bytes as damage.
struct ClippedEvent {
    std::size_t chunk = 0;  // its track chunk
    std::size_t at = 0;     // its delta time
    std::size_t end = 0;
    std::size_t bound = 0;  // where its track's bytes end: the next chunk, or the end
    std::uint32_t delta = 0;
    std::uint8_t status = 0;     // it ran under
    bool ownStatus = false;      // its status byte stands in it
};

// A track the file's end cuts short, whose events read well formed up to
// the one the end cuts: the repair closes it there itself, with an End of
// Track, so that the salvage reads its events as they stand.
struct CutClose {
    std::size_t chunk = 0;
    std::size_t at = 0;  // the first byte of the event cut, or the end
};

// What the repair mends itself before the salvage, in order of offsets.
struct OwnMends {
    std::vector<ClippedEvent> clipped;
    std::vector<CutClose> closes;
};

// The track chunk at `at`; next: where the next chunk starts (or the end).
// False when an event reads as none: what is left out there, the salvage
// tells.
bool DiagnoseTrack(std::span<const std::uint8_t> bytes, std::size_t at, std::size_t next,
                   std::vector<PlacedFinding>& found, OwnMends& mends);

}  // namespace seqwright::midifile
