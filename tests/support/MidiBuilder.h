#pragma once
// Sequences of real MIDI events, for the tests of the playable copies: a
// conductor track, then tracks of notes in running status, each event's end
// known so that a test can cut or spoil a track at an event.

#include <cstdint>
#include <vector>

#include "ChunkBuilder.h"

namespace seqwright::test {

struct MidiTrackData {
    Bytes data;                          // End of Track included
    std::vector<std::size_t> eventEnds;  // one past each event, End of Track aside
};

// A name, time and key signatures, a tempo, a sysex, then End of Track.
MidiTrackData ConductorData();
// A name, a program, then `notes` notes on `channel` in running status
// (note on, and note on at velocity 0 for its end), a controller now and
// then, then End of Track.
MidiTrackData NotesData(int notes, std::uint8_t channel, std::uint8_t seed = 0);

Bytes MidiHeader(std::uint16_t trackCount, std::uint16_t division = 96, std::uint16_t format = 1);

struct MidiSequence {
    Bytes header;
    std::vector<MidiTrackData> tracks;

    Bytes TrackChunk(std::size_t index) const;  // "MTrk", length, data
    // Header and track chunks back to back; the header as it stands.
    Bytes Joined() const;
};

// A conductor track and trackCount - 1 note tracks; the header counts them.
MidiSequence RealSequence(int trackCount, std::uint8_t seed = 0, std::uint16_t division = 96);

// The tick its last event (End of Track aside) falls on.
std::uint64_t LastTick(const MidiTrackData& track);
// The track with its End of Track moved to `tick` (at or after LastTick).
MidiTrackData EndingAt(const MidiTrackData& track, std::uint64_t tick);
// 17 tracks, all ending on one tick as the instrument writes them, the
// ninth a long run of notes (`notes` of them).
MidiSequence LongSequence(int notes, std::uint8_t seed = 0);

}  // namespace seqwright::test
