#pragma once
// Rebuilds one sequence as a Standard MIDI File that MIDI programs open: a
// header that tells the truth, then every track chunk the walk found, each
// holding its well-formed events: those from its start and those that
// resume after each stretch of damage. Events are copied as they stand, so
// an intact track comes out byte for byte. Pure: no file, no display.

#include <cstdint>
#include <span>
#include <vector>

namespace seqwright {

// What the walk found in the sequence, as offsets from its first byte.
struct SequenceLayout {
    // False for the bytes before a file's first header chunk.
    bool startsWithHeader = true;
    // The track chunks the walk met, in the order it met them.
    std::vector<std::int32_t> tracks;
    // Places where the walk found no known id, in any order; a track chunk
    // whose id alone is spoilt is recovered from them.
    std::vector<std::int32_t> unknownIds;
    // Bytes before the sequence's own that the copy is salvaged from too:
    // the rest of a track whose header was lost may lie in them.
    std::int32_t lead = 0;
};

// Bytes of a track left out because its events were not well formed there.
struct DamageGap {
    std::int32_t at = 0;             // input offset of the first byte left out
    std::int32_t length = 0;
    std::int32_t eventsResumed = 0;  // kept after it, up to the next gap or the end
    // Their status byte lay in the damage: the note-on status they were
    // given (written before the first of them), or 0.
    std::uint8_t statusRestored = 0;
};

struct TrackSalvage {
    // Of its chunk in the input; for a track whose header was wiped, where
    // the track before it ends by its length (where the bytes searched
    // begin, for one before a headerless sequence's first track chunk).
    std::int32_t offset = 0;
    bool idRecovered = false;    // its id was spoilt; the walk stepped over it
    bool lengthCorrected = false;  // its End of Track came before or after its length said
    bool cut = false;            // no End of Track of its own: one was added
    std::int32_t cutAt = 0;      // when cut, the input offset of the first byte left out
    std::int32_t events = 0;     // events kept from the input, End of Track aside
    std::vector<DamageGap> gaps;  // in order
    // Found by its resumed events alone, past the end of the track before
    // it: its chunk header lay in the damage (its first gap).
    bool headerWiped = false;
    // The time its one gap held was given back to the event after it, so
    // that it ends where the sequence's intact tracks end.
    bool timeRestored = false;
    std::int32_t strayBytes = 0;       // system common and real-time bytes left out
    std::int32_t statusesWritten = 0;  // running status after meta or sysex, written out
};

struct SalvageAccount {
    std::int32_t format = 1;  // as written
    std::int32_t division = 96;
    // Every track written, in order: the copy's track n is tracks[n - 1].
    std::vector<TrackSalvage> tracks;
    bool headerMissing = false;     // the bytes had no header chunk of their own
    // Its id was spoilt (the walk met no header chunk): found where its
    // length ends it exactly at the first track chunk, and its fields used.
    bool headerIdRecovered = false;
    std::int32_t headerOffset = 0;  // of the header chunk in the input, when there is one
    bool headerCut = false;         // its header chunk held fewer than 6 data bytes
    bool divisionReplaced = false;  // a division of 0 (or none) became 96
    bool formatReplaced = false;    // the original format did not fit the tracks
    std::int32_t originalFormat = 1;
    // Bytes left out that belong to no event of a track: between chunks,
    // after an End of Track, in the header beyond its first 6.
    std::int32_t foreignBytes = 0;
    // Bytes of cut tracks left out, from the cut to the track's end.
    std::int32_t cutBytes = 0;
    // Track chunks beyond the 32767 a copy holds (readers count them signed).
    std::int32_t tracksLeftOut = 0;
    // Input offsets of the header chunks of whole sequences that lay past a
    // track's End of Track, inside its length: each is a copy of its own.
    std::vector<std::int32_t> sequencesApart;

    bool HeaderOnly() const { return tracks.empty(); }
};

struct SalvagedSequence {
    std::vector<std::uint8_t> bytes;
    SalvageAccount account;
    // The sequences of account.sequencesApart (and any inside them), in order.
    std::vector<SalvagedSequence> apart;
};

inline constexpr std::uint16_t kDefaultDivision = 96;

// sequence: the sequence's bytes (fewer than 2 GiB); inputOffset: where
// they start in the input, for the offsets of the account.
SalvagedSequence SalvageSequence(std::span<const std::uint8_t> sequence,
                                 const SequenceLayout& layout, std::int32_t inputOffset);

}  // namespace seqwright
