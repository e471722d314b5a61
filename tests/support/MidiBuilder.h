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

// How a track of notes is written: the habits of other sequencers.
struct NotesStyle {
    bool ownStatus = false;  // a status byte on every event, none in running status
    bool noteOffs = false;   // notes ended by 8n as well as by 9n at velocity 0, mixed
    bool drums = false;      // short notes on a few keys, chords among them, as drum parts go
};
// A name, a program, then `notes` notes on `channel` written in the style,
// a controller now and then, then End of Track.
MidiTrackData StyledNotesData(int notes, std::uint8_t channel, std::uint8_t seed, const NotesStyle& style);
// An unused track of the instrument: a name of 7 letters and End of Track,
// 23 bytes as a chunk.
MidiTrackData EmptyData(int number);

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
