#pragma once
// Reads one track chunk's events for a playable copy and appends those it
// keeps to the copy. A track that reads well formed to its End of Track is
// kept as it stands; any other is decoded (see TrackDecoder.h) under a model
// of its own events before the damage and of the sequence's other tracks.
// Offsets are those of the sequence's bytes.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "EventModel.h"
#include "MidiEvents.h"

namespace seqwright::salvage {

struct TrackBounds {
    std::size_t dataStart = 0;
    std::size_t claimedEnd = 0;  // where its length ends it, never past limit
    std::size_t limit = 0;       // the next chunk the walk met, or the sequence's end
    bool claimBelievable = false;  // its length ends it at or before limit
    // Its start lies in damage (its header was wiped): the first event's
    // time is not known to be whole.
    bool startsAfterGap = false;
    // Its status byte lay in the damage too: the note-on status its first
    // events run under, written before the first; 0 for none.
    std::uint8_t restoredStatus = 0;
};

struct ReadGap {
    std::size_t at = 0;
    std::size_t length = 0;
    std::int32_t events = 0;  // resumed after it, up to the next gap or the end
    std::uint8_t statusRestored = 0;  // the note-on status they resumed under, or 0
};

struct TrackRead {
    std::int32_t events = 0;  // kept, End of Track aside
    bool ownEnd = false;      // closed by its own End of Track
    std::size_t keptEnd = 0;  // one past the last byte used: its End of Track, or the cut
    std::vector<ReadGap> gaps;
    std::int32_t strayBytes = 0;       // system common and real-time bytes left out
    std::int32_t statusesWritten = 0;  // events given the status byte they ran under
    std::uint64_t endTick = 0;         // of its End of Track, when ownEnd
    // The delta time of the first event after the last gap, as written at
    // out[resumedDeltaAt...]; a zero length when there is none.
    std::size_t resumedDeltaAt = 0;
    std::size_t resumedDeltaLength = 0;
    std::uint32_t resumedDelta = 0;
    // Events resume past its claimed end: they belong to the next track,
    // whose header lay in the damage, and start here.
    std::optional<std::size_t> nextTrack;
    std::uint8_t nextTrackStatus = 0;  // its restored status, or 0
    std::uint8_t runningStatus = 0;    // in force after its last event
};

// Appends the kept events' bytes to out (no End of Track is added to a cut
// track). sequence: the model of the tracks read so far; a track read well
// formed adds to it.
TrackRead ReadTrack(std::span<const std::uint8_t> bytes, const TrackBounds& bounds,
                    std::vector<std::uint8_t>& out, EventModel& sequence);

// Adds the track's events to sequence when it reads well formed to its End
// of Track, and writes nothing.
void LearnTrack(std::span<const std::uint8_t> bytes, const TrackBounds& bounds,
                EventModel& sequence);

// Events of at least this many make a track whose header lay in the damage,
// when they do not run to an End of Track where the next chunk begins.
inline constexpr std::int32_t kHeaderlessEvents = 16;

struct HeaderlessTrack {
    std::size_t at = 0;  // its first event
    // Its events run under a status whose byte lay in the damage: the status
    // taken for them (written before the first), else 0.
    std::uint8_t statusRestored = 0;
    double cost = 0;  // of its reading, from where the search began
};

// A track whose header lay in the damage, in [from, limit): its events,
// decoded under the sequence's model, run to an End of Track that ends at
// limit, or number kHeaderlessEvents at least.
std::optional<HeaderlessTrack> FindTrackWithoutHeader(std::span<const std::uint8_t> bytes,
                                                      std::size_t from, std::size_t limit,
                                                      const EventModel& sequence);

}  // namespace seqwright::salvage
