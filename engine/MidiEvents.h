#pragma once
// Reads one event of a Standard MIDI File track and tells whether it is well
// formed: what the playable copies keep, and what other MIDI programs read
// without complaint.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

namespace seqwright::midi {

enum class EventKind { Channel, SysEx, Meta, EndOfTrack };

struct Event {
    std::size_t end;  // one past its last byte
    EventKind kind;
};

// The event at `at` when it is well formed and lies wholly before `bound`:
// a delta time of at most 4 bytes, then a channel message whose data bytes
// are below 0x80 (running status only after a channel message), a sysex or
// escape event, or a meta event, with lengths inside the bound. Sysex data
// bytes are below 0x80 but for a closing F7; a meta event of a type whose
// length the standard fixes has that length (End of Track: FF 2F 00), and a
// key signature or SMPTE offset holds values the standard defines.
// runningStatus: the last channel status, 0 for none; updated only when an
// event is read.
std::optional<Event> ReadEvent(std::span<const std::uint8_t> bytes, std::size_t at,
                               std::size_t bound, std::uint8_t& runningStatus);

}  // namespace seqwright::midi
