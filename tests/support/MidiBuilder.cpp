/*
 * Writes tracks of MIDI events byte by byte and joins them into sequences that come out the same
 * for the same arguments. Events are appended to a track's data, and the offset after each is
 * noted in eventEnds, while the closing End of Track is added last and left out of that list. Tick
 * arithmetic and the moving of a track's end rest on this split. A sequence keeps its header apart
 * from its tracks, and nothing brings the two into line when tracks are changed later.
 */
#include "MidiBuilder.h"

#include <algorithm>
#include <iterator>
#include <string>
#include <string_view>

namespace seqwright::test {

namespace {

void Event(MidiTrackData& track, std::initializer_list<std::uint8_t> bytes) {
    track.data.insert(track.data.end(), bytes.begin(), bytes.end());
    track.eventEnds.push_back(track.data.size());
}

// The length is written as a single byte, so the text must stay under 128 bytes: a set top bit
// would announce a second length byte.
void Text(MidiTrackData& track, std::uint8_t type, std::string_view text) {
    track.data.insert(track.data.end(),
                      {0x00, 0xFF, type, static_cast<std::uint8_t>(text.size())});
    track.data.insert(track.data.end(), text.begin(), text.end());
    track.eventEnds.push_back(track.data.size());
}

// Adds no entry to eventEnds, so the last entry marks where these four bytes begin. EndingAt cuts
// exactly four bytes.
void End(MidiTrackData& track) {
    track.data.insert(track.data.end(), {0x00, 0xFF, 0x2F, 0x00});
}

}  // namespace

MidiTrackData ConductorData() {
    MidiTrackData track;
    Text(track, 0x03, "Tempo");
    Event(track, {0x00, 0xFF, 0x58, 0x04, 0x04, 0x02, 0x18, 0x08});
    Event(track, {0x00, 0xFF, 0x59, 0x02, 0xFE, 0x00});
    Event(track, {0x00, 0xFF, 0x51, 0x03, 0x07, 0xA1, 0x20});
    Event(track, {0x00, 0xF0, 0x05, 0x7E, 0x7F, 0x09, 0x01, 0xF7});
    // The delta 83 60 is 3 * 128 + 96 = 480 ticks, so this second tempo makes 480 the track's
    // LastTick.
    Event(track, {0x83, 0x60, 0xFF, 0x51, 0x03, 0x06, 0x8A, 0x1B});
    End(track);
    return track;
}

MidiTrackData NotesData(int notes, std::uint8_t channel, std::uint8_t seed) {
    MidiTrackData track;
    Text(track, 0x03, "Track " + std::to_string(channel + 2));
    const auto noteOn = static_cast<std::uint8_t>(0x90 | channel);
    Event(track, {0x00, static_cast<std::uint8_t>(0xC0 | channel),
                  static_cast<std::uint8_t>((seed * 11 + channel) % 128)});
    // This note sets the running status that the events of the loop rely on; they carry no status
    // byte of their own. Its key 0x3C is held until after the loop.
    Event(track, {0x00, noteOn, 0x3C, 0x64});
    for (int n = 0; n < notes; ++n) {
        const auto key = static_cast<std::uint8_t>(36 + (seed * 7 + n * 5 + channel) % 48);
        // Stays within 40 to 119: a velocity of 0 would turn the note on into a note's end.
        const auto velocity = static_cast<std::uint8_t>(40 + (seed + n * 13) % 80);
        // Delta times of one and two bytes.
        if (n % 3 == 2) {
            Event(track, {0x81, 0x40, key, velocity});
        } else {
            Event(track, {0x30, key, velocity});
        }
        Event(track, {0x60, key, 0x00});
    }
    // Ends the held note, still in running status. The controller after it needs its own status
    // byte.
    Event(track, {0x00, 0x3C, 0x00});
    Event(track, {0x00, static_cast<std::uint8_t>(0xB0 | channel), 0x07, 0x64});
    End(track);
    return track;
}

MidiTrackData StyledNotesData(int notes, std::uint8_t channel, std::uint8_t seed, const NotesStyle& style) {
    MidiTrackData track;
    Text(track, 0x03, (style.drums ? "Drums " : "Track ") + std::to_string(channel + 1));
    const auto on = static_cast<std::uint8_t>(0x90 | channel);
    const auto off = static_cast<std::uint8_t>(0x80 | channel);
    Event(track, {0x00, static_cast<std::uint8_t>(0xC0 | channel),
                  static_cast<std::uint8_t>((seed * 11 + channel) % 128)});
    // 0 equals no real status, so the first event put writes always carries its status byte.
    std::uint8_t status = 0;  // the running status
    // One event: its delta time, its status unless the running status
    // stands for it, its two data bytes.
    auto put = [&](std::uint32_t delta, std::uint8_t eventStatus, std::uint8_t key, std::uint8_t velocity) {
        Bytes digits;
        do {
            // Seven bits at a time, lowest first, each put in front; all but the last byte get the
            // top bit. 0xC0 (192) gives 0x40, then 0x81 before it: 81 40.
            digits.insert(digits.begin(), static_cast<std::uint8_t>((delta & 0x7F) | (digits.empty() ? 0 : 0x80)));
            delta >>= 7;
        } while (delta != 0);
        track.data.insert(track.data.end(), digits.begin(), digits.end());
        if (style.ownStatus || eventStatus != status) track.data.push_back(eventStatus);
        status = eventStatus;
        track.data.insert(track.data.end(), {key, velocity});
        track.eventEnds.push_back(track.data.size());
    };
    constexpr std::uint8_t kDrumKeys[] = {36, 38, 42, 46, 49};
    // Unsigned arithmetic wraps, so one seed and channel give the same draws on every run.
    std::uint32_t state = seed * 2654435761u + channel + 1;
    auto next = [&state](std::uint32_t bound) {
        state = state * 1103515245 + 12345;
        return (state >> 16) % bound;
    };
    for (int n = 0; n < notes; ++n) {
        const auto key = static_cast<std::uint8_t>(
            style.drums ? kDrumKeys[next(std::size(kDrumKeys))] : 36 + (seed * 7 + n * 5 + channel) % 48);
        const auto velocity = static_cast<std::uint8_t>(40 + (seed + n * 13) % 80);
        // Delta times of one and two bytes; a drum hit now and then on the
        // beat of the one before, a chord.
        const std::uint32_t before = style.drums ? (next(4) == 0 ? 0 : 0x18) : (n % 3 == 2 ? 0xC0 : 0x30);
        put(before, on, key, velocity);
        // Draws only when noteOffs is set, so that switch also shifts the drum keys and gaps drawn
        // later.
        const bool offByte = style.noteOffs && next(2) == 0;
        put(style.drums ? 0x06 : 0x60, offByte ? off : on, key, offByte ? 0x40 : 0x00);
    }
    put(0, static_cast<std::uint8_t>(0xB0 | channel), 0x07, 0x64);
    End(track);
    return track;
}

// For numbers 0 to 99 the name has seven letters: 8 bytes of chunk header, 4 + 7 of name event and
// 4 of End of Track make the 23.
MidiTrackData EmptyData(int number) {
    MidiTrackData track;
    const std::string name = "Track" + std::string(number < 10 ? "0" : "") + std::to_string(number % 100);
    Text(track, 0x03, name);
    End(track);
    return track;
}

Bytes MidiHeader(std::uint16_t trackCount, std::uint16_t division, std::uint16_t format) {
    return Chunk("MThd", {static_cast<std::uint8_t>(format >> 8), static_cast<std::uint8_t>(format),
                          static_cast<std::uint8_t>(trackCount >> 8),
                          static_cast<std::uint8_t>(trackCount),
                          static_cast<std::uint8_t>(division >> 8),
                          static_cast<std::uint8_t>(division)});
}

Bytes MidiSequence::TrackChunk(std::size_t index) const {
    return Chunk("MTrk", tracks[index].data);
}

Bytes MidiSequence::Joined() const {
    Bytes all = header;
    for (std::size_t t = 0; t < tracks.size(); ++t) {
        const Bytes chunk = TrackChunk(t);
        all.insert(all.end(), chunk.begin(), chunk.end());
    }
    return all;
}

MidiSequence RealSequence(int trackCount, std::uint8_t seed, std::uint16_t division) {
    MidiSequence sequence;
    sequence.header = MidiHeader(static_cast<std::uint16_t>(trackCount), division);
    if (trackCount > 0) sequence.tracks.push_back(ConductorData());
    // Each track gets 4 to 12 notes in its loop. The channel wraps at 16 because it is or-ed into
    // the low four bits of a status byte; 17 tracks use each channel once.
    for (int t = 1; t < trackCount; ++t) {
        sequence.tracks.push_back(NotesData(4 + (seed + t * 3) % 9,
                                            static_cast<std::uint8_t>((t - 1) % 16), seed));
    }
    return sequence;
}

// Reads only the delta time at the start of each event and skips to the next by eventEnds, so the
// event bytes are never parsed. A track without events gives 0.
std::uint64_t LastTick(const MidiTrackData& track) {
    std::uint64_t tick = 0;
    std::size_t start = 0;
    for (const std::size_t end : track.eventEnds) {
        std::uint64_t delta = 0;
        for (std::size_t at = start; at < end; ++at) {
            delta = delta << 7 | (track.data[at] & 0x7F);
            if (track.data[at] < 0x80) break;
        }
        tick += delta;
        start = end;
    }
    return tick;
}

// The track must still end in the four bytes End writes, with a one-byte delta. A tick before
// LastTick would wrap the unsigned difference. eventEnds stays valid, since only bytes after the
// last event change. From LastTick 480 to tick 768 the delta is 288, written 82 20.
MidiTrackData EndingAt(const MidiTrackData& track, std::uint64_t tick) {
    MidiTrackData moved = track;
    moved.data.resize(track.data.size() - 4);
    std::uint64_t delta = tick - LastTick(track);
    Bytes digits;
    do {
        digits.insert(digits.begin(), static_cast<std::uint8_t>((delta & 0x7F) | (digits.empty() ? 0 : 0x80)));
        delta >>= 7;
    } while (delta != 0);
    moved.data.insert(moved.data.end(), digits.begin(), digits.end());
    moved.data.insert(moved.data.end(), {0xFF, 0x2F, 0x00});
    return moved;
}

MidiSequence LongSequence(int notes, std::uint8_t seed) {
    MidiSequence sequence = RealSequence(17, seed);
    // Index 8 had channel 7 already, so only the number of notes changes.
    sequence.tracks[8] = NotesData(notes, 7, seed);
    std::uint64_t end = 0;
    for (const MidiTrackData& track : sequence.tracks) end = std::max(end, LastTick(track));
    // A bar is 4 * 96 ticks at the default division. An end already on a bar line moves a whole
    // bar on, 384 to 768, so the new end lies after every track's last event, as EndingAt needs.
    end = (end / 384 + 1) * 384;  // to the next bar
    for (MidiTrackData& track : sequence.tracks) track = EndingAt(track, end);
    return sequence;
}

}  // namespace seqwright::test
