#pragma once
// Reads one event of a Standard MIDI File track and tells whether it is well
// formed: what the playable copies keep, and what other MIDI programs read
// without complaint. It also reads past what lenient readers read past (a
// stray system byte, running status right after a meta or sysex event) and
// says so, so that a copy can leave the one out and mend the other.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

namespace seqwright::midi {

// Stray: a system common or real-time byte (with the data bytes of F1, F2,
// F3), which no file may hold; the copy leaves it out.
enum class EventKind { Channel, SysEx, Meta, EndOfTrack, Stray };

struct Event {
    std::size_t end;        // one past its last byte
    std::size_t body;       // one past its delta time
    std::uint32_t delta;
    EventKind kind;
    // Running status right after a meta or sysex event: the status to
    // write before its data bytes so that the copy stays well formed; 0 when
    // the event stands as it is.
    std::uint8_t statusToWrite = 0;
};

// What reading has established so far in a track.
struct ReadState {
    std::uint8_t runningStatus = 0;  // the last channel status, 0 for none
    bool afterOther = false;         // a meta or sysex event came since it
    // Events read in it since its status byte (counted up to 255).
    std::uint32_t runningEvents = 0;
};

// The event at `at` when it is well formed and lies wholly before `bound`:
// a delta time of at most 4 bytes, then a channel message whose data bytes
// are below 0x80, a sysex or escape event, or a meta event, with lengths
// inside the bound. Sysex data bytes are below 0x80 but for a closing F7; a
// meta event of a type whose length the standard fixes has that length
// (End of Track: FF 2F 00), and a key signature or SMPTE offset holds
// values the standard defines. state is updated only when an event is read;
// a stray byte leaves it as it was.
std::optional<Event> ReadEvent(std::span<const std::uint8_t> bytes, std::size_t at,
                               std::size_t bound, ReadState& state);

// Number of data bytes a channel status carries: 1 or 2.
int DataBytesOf(std::uint8_t status);

// The largest delta time a file can hold (4 bytes of 7 bits).
inline constexpr std::uint32_t kMaxDelta = 0x0FFFFFFF;

// Appends value as a variable-length quantity; value <= kMaxDelta.
template <typename Out>
void AppendQuantity(Out& out, std::uint32_t value) {
    std::uint8_t digits[4];
    int count = 0;
    do {
        digits[count++] = static_cast<std::uint8_t>(value & 0x7F);
        value >>= 7;
    } while (value != 0 && count < 4);
    while (count > 1) out.push_back(static_cast<std::uint8_t>(digits[--count] | 0x80));
    out.push_back(digits[0]);
}

}  // namespace seqwright::midi
