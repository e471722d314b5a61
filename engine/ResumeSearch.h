#pragma once
// Where a track's own events resume after bytes that are not well formed.
// A place qualifies when the events from it read well formed either to the
// track's End of Track (ending at its claimed end or just before the next
// chunk) or for at least kResumeEvents events (under a note-on status,
// fewer when further damage stops them and they read as notes begun and
// ended); the first such place after the damage is taken. Runs of zero
// bytes, what a wiped sector leaves, are never events. Past a believable
// claimed end, the events belong to the next track, whose header lay in the
// damage (see FindTrackWithoutHeader); so do those past a claimed end too
// short, or anywhere in a track found without its header, that meet status
// bytes of another channel.
//
// Events in running status whose status byte lay in the damage (the start
// of a track of notes wiped) resume as note-on events when, read as notes,
// they are notes begun and then ended by a note on at velocity 0, run on well
// formed for kResumeEvents events or to the End of Track, and every channel
// message with a status byte of its own after them (and before the damage)
// is on one channel: theirs; when status bytes of their own end where they
// begin, they resume from those as they stand.
//
// Bounded work: each place is tried for at most kResumeEvents events, and
// a (place, running status length) from which reading once failed is
// remembered, so that no later try reads on from it; every byte is read a
// bounded number of times, a track searches once for a track without its
// header after it (NextTrackSearch), and the search grows with the track's
// size.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

#include "MidiEvents.h"
#include "TrackRead.h"

namespace seqwright::salvage {

inline constexpr int kResumeEvents = 16;
// Zero bytes in a row at an event's start that no music holds (null notes at
// no time): damage.
inline constexpr std::size_t kZeroRun = 8;

bool ZeroRunAt(std::span<const std::uint8_t> bytes, std::size_t at, std::size_t bound);

// Events in running status under a status other than a note-on's after which
// a track is taken to have lost a note status to damage, when they read as
// notes (LostNotesAt): one spoilt byte turns a track of notes so.
inline constexpr std::uint32_t kLostNotesRun = 8;
// Keys of notes ended among them, under a status of two data bytes.
inline constexpr int kLostNotesKeys = 4;

// The bytes from one of the first places at or after `at`, read under
// runningStatus (not a note-on's), read as notes begun and then ended by a
// note on at velocity 0 (see ReadsAsNotes): notes, not such messages.
bool LostNotesAt(std::span<const std::uint8_t> bytes, std::size_t at, std::size_t bound,
                 std::uint8_t runningStatus);

struct Resume {
    std::size_t at = 0;
    midi::ReadState state;
    bool nextTrack = false;  // past the claimed end: a track of its own
    // The events resumed ran under a status whose byte lay in the damage:
    // the note-on status taken for them (written before the first), else 0.
    std::uint8_t statusRestored = 0;
};

// A track's search for a track without its header after its damage,
// remembered for its later gaps: from any place up to what it found the
// search finds the same, and where it found nothing, nothing; so a track
// searches its bytes once, not once a gap.
struct NextTrackSearch {
    std::size_t from = static_cast<std::size_t>(-1);
    std::size_t limit = 0;
    std::optional<Resume> found;
};

// damagedAt: the start of the first event that is not well formed; state:
// as it stood before it; bound: what the events may not run past;
// longestDelta: the longest delta time of the track's events before it;
// eventsBefore: how many of them were kept; nextSearch: the track's, kept
// from one call to the next.
std::optional<Resume> FindResume(std::span<const std::uint8_t> bytes, std::size_t damagedAt,
                                 const midi::ReadState& state, std::size_t bound,
                                 const TrackBounds& bounds, std::uint32_t longestDelta,
                                 std::int32_t eventsBefore, NextTrackSearch& nextSearch);

// A track whose header lay in the damage, in [from, limit): its events
// begin with a meta or sysex event and run to an End of Track that ends at
// limit, or are notes whose status was lost, read well formed to that End
// of Track or for kResumeEvents events.
std::optional<Resume> FindTrackWithoutHeader(std::span<const std::uint8_t> bytes,
                                             std::size_t from, std::size_t limit);

}  // namespace seqwright::salvage
