/*
 * Reads one track event at a time from raw bytes and accepts it only if its whole form is
 * plausible, so that a caller can tell events from damage. ReadEvent takes the delta time, then
 * branches on the next byte: running status, channel message, stray system message, or meta and
 * sysex with a stated length. The caller passes the same ReadState from event to event, since
 * running status depends on what came before. The bound must not exceed the size of the bytes.
 */
#include "MidiEvents.h"

namespace seqwright::midi {

namespace {

constexpr std::uint8_t kSysEx = 0xF0;
constexpr std::uint8_t kEscape = 0xF7;
constexpr std::uint8_t kMeta = 0xFF;
constexpr std::uint8_t kEndOfTrackType = 0x2F;

// A variable-length quantity of at most 4 bytes, all before bound.
bool ReadQuantity(std::span<const std::uint8_t> bytes, std::size_t& at, std::size_t bound,
                  std::uint32_t& value) {
    // Each byte adds 7 low bits, and a clear top bit ends the quantity: 81 48 gives (1 << 7) |
    // 0x48 = 200. A fourth byte with its top bit still set is refused.
    value = 0;
    for (int i = 0; i < 4; ++i) {
        if (at >= bound) return false;
        const std::uint8_t byte = bytes[at++];
        value = (value << 7) | (byte & 0x7F);
        if (byte < 0x80) return true;
    }
    return false;
}

bool DataFits(std::span<const std::uint8_t> bytes, std::size_t& at, std::size_t bound,
              int count) {
    for (int i = 0; i < count; ++i) {
        if (at >= bound || bytes[at] >= 0x80) return false;
        ++at;
    }
    return true;
}

// Sysex carries 7-bit data; only its last byte may be the closing F7.
bool SysExDataFits(std::span<const std::uint8_t> data) {
    for (std::size_t i = 0; i < data.size(); ++i) {
        // In 43 12 F7 the F7 is last and passes; in 43 F7 12 it stands at index 1 of 3 and fails.
        if (data[i] >= 0x80 && !(data[i] == kEscape && i + 1 == data.size())) return false;
    }
    return true;
}

// Sizes are tested before any byte is indexed, so short data fails without being read past its
// end.
bool MetaFits(std::uint8_t type, std::span<const std::uint8_t> data) {
    switch (type) {
        case 0x00:  // sequence number; empty in some files
            return data.empty() || data.size() == 2;
        case 0x20:  // channel prefix
        case 0x21:  // port
            return data.size() == 1;
        case kEndOfTrackType:
            return data.empty();
        case 0x51:  // tempo
            return data.size() == 3;
        case 0x54:  // SMPTE offset: hours, minutes, seconds, frames, hundredths
            return data.size() == 5 && data[1] < 60 && data[2] < 60 && data[4] < 100;
        case 0x58:  // time signature: the denominator a power of 2, at most 128
            return data.size() == 4 && data[1] <= 7;
        case 0x59: {  // key signature: -7 to 7 sharps, major or minor
            if (data.size() != 2) return false;
            // The byte is signed: FD reads as -3, three flats.
            const auto sharps = static_cast<std::int8_t>(data[0]);
            return sharps >= -7 && sharps <= 7 && data[1] <= 1;
        }
        default:
            return type < 0x80;
    }
}

// Data bytes of a system common message: song position 2, MTC quarter
// frame and song select 1, the rest none.
int SystemDataBytes(std::uint8_t status) {
    return status == 0xF2 ? 2 : status == 0xF1 || status == 0xF3 ? 1 : 0;
}

}  // namespace

// Meant for channel statuses, 80 to EF; system messages are counted by SystemDataBytes.
int DataBytesOf(std::uint8_t status) {
    const int kind = status & 0xF0;
    return kind == 0xC0 || kind == 0xD0 ? 1 : 2;
}

std::optional<Event> ReadEvent(std::span<const std::uint8_t> bytes, std::size_t at,
                               std::size_t bound, ReadState& state) {
    std::uint32_t delta = 0;
    if (!ReadQuantity(bytes, at, bound, delta) || at >= bound) return std::nullopt;
    const std::size_t body = at;
    const std::uint8_t first = bytes[at];

    if (first < 0x80) {
        // A data byte needs an earlier channel status to belong to. It is not stepped over, as it
        // is already the event's first data byte.
        if (state.runningStatus == 0) return std::nullopt;
        if (!DataFits(bytes, at, bound, DataBytesOf(state.runningStatus))) return std::nullopt;
        // After a meta or sysex event the status is handed back to be written out again; directly
        // after a channel event it is 0.
        const std::uint8_t toWrite = state.afterOther ? state.runningStatus : 0;
        state.afterOther = false;
        // The count stops at 255 rather than wrapping to 0.
        if (state.runningEvents < 255) ++state.runningEvents;
        return Event{at, body, delta, EventKind::Channel, toWrite};
    }
    ++at;
    if (first < kSysEx) {
        if (!DataFits(bytes, at, bound, DataBytesOf(first))) return std::nullopt;
        // Set only after the data bytes fit, so a refused event leaves the state as it was.
        state = {first, false, 0};
        return Event{at, body, delta, EventKind::Channel};
    }
    if (first != kMeta && first != kSysEx && first != kEscape) {
        if (!DataFits(bytes, at, bound, SystemDataBytes(first))) return std::nullopt;
        return Event{at, body, delta, EventKind::Stray};
    }

    std::uint8_t metaType = 0;
    if (first == kMeta) {
        if (at >= bound) return std::nullopt;
        metaType = bytes[at++];
    }
    std::uint32_t length = 0;
    // Comparing with the room left avoids the overflow that at + length could have; at never
    // passes bound here.
    if (!ReadQuantity(bytes, at, bound, length) || length > bound - at) return std::nullopt;
    const auto data = bytes.subspan(at, length);
    if (first == kMeta ? !MetaFits(metaType, data) : !SysExDataFits(data)) return std::nullopt;
    state.afterOther = true;
    const EventKind kind = first != kMeta                 ? EventKind::SysEx
                           : metaType == kEndOfTrackType ? EventKind::EndOfTrack
                                                         : EventKind::Meta;
    return Event{at + length, body, delta, kind};
}

}  // namespace seqwright::midi
