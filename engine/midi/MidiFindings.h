#pragma once
// What the repair of a MIDI file found, place by place, and what the file it
// writes holds: the faces (command line, page) turn these into their lines,
// report and JSON. Offsets are of the input file, that of a file whose CRs
// before LFs were taken out too.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "Salvage.h"

namespace seqwright::midifile {

enum class MidiDamage : std::uint8_t {
    RiffWrapper,      // a RIFF RMID file: the file inside read; at, length: it
    CrBeforeLf,       // a CR before every LF, taken out; count: CRs
    BytesBefore,      // bytes before the header chunk, kept out; at, length
    BytesBetween,     // bytes between chunks that belong to none, kept out
    BytesAfter,       // bytes after the last chunk, kept out
    HeaderLength,     // the header chunk's length is not 6; value: its claim
    HeaderMissing,    // track chunks with no header chunk: one written
    TrackCount,       // the header counts value tracks, count written
    DivisionZero,     // a division of 0 became 96
    FormatReplaced,   // format value did not fit the tracks and became 1
    TrackLength,      // the track's length claims value bytes, its events end after count
    NoEndOfTrack,     // the track holds no End of Track: one added at `at`
    CutShort,         // the file ends inside the track: it is closed at `at`
    TrackHeaderLost,  // a track found by its events alone, its chunk header lost; count: events
    TrackIdSpoilt,    // a track chunk whose id was spoilt, read as a track
    StrayBytes,       // system common or real-time bytes left out; at: the first; count
    StatusAfterMeta,  // running status right after a meta or sysex event, status written; count
    DataAbove127,     // channel messages with a data byte above 127; at: the first; count
    BytesLeftOut,     // bytes of a track that read as no event, left out; count: events after
    OtherChunk,       // a chunk of another kind (id), kept as it stands after the tracks
    FurtherHeader,    // a further header chunk: its sequence is written apart; count: output
    SequenceInTrack,  // a whole sequence inside a track's length: written apart; count: output
};

struct MidiFinding {
    MidiDamage kind = MidiDamage::BytesAfter;
    std::int64_t at = 0;
    std::int64_t length = 0;
    std::int32_t output = 1;  // the repaired file it concerns, from 1; 0 for none
    std::int32_t track = 0;   // its track in that file, from 1; 0 for none
    std::int64_t count = 0;
    std::int64_t value = 0;
    std::string id;           // OtherChunk: the chunk's id as it stands
};

inline MidiFinding Found(MidiDamage kind, std::int64_t at, std::int64_t length = 0,
                         std::int32_t output = 1, std::int32_t track = 0, std::int64_t count = 0,
                         std::int64_t value = 0) {
    MidiFinding finding;
    finding.kind = kind;
    finding.at = at;
    finding.length = length;
    finding.output = output;
    finding.track = track;
    finding.count = count;
    finding.value = value;
    return finding;
}

// One repaired file: a sequence, as written.
struct RepairedMidi {
    std::vector<std::uint8_t> bytes;
    SalvageAccount account;
    // The track count its header claims; none without a header of 6 bytes.
    std::optional<std::int32_t> headerTracks;
    std::vector<std::int64_t> otherChunks;  // offsets of the chunks kept after its tracks
};

enum class MidiVerdict { WellFormed, Repaired, NotRepairable, NotMidi };

struct MidiRepair {
    MidiVerdict verdict = MidiVerdict::NotMidi;
    // NotMidi: what the bytes look like, as a word ("mp3") and a clause
    // ("it looks like an MP3 file"); NotRepairable: the clause of why.
    std::string looksLike;
    std::string why;
    std::vector<MidiFinding> findings;  // in the order of their offsets
    std::vector<RepairedMidi> outputs;  // Repaired: at least one
};

}  // namespace seqwright::midifile
