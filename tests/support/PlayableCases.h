#pragma once
// The kinds of damage a playable copy is rebuilt from: each an All Sequence
// file of real events whose sequence 2 is damaged, with what its copy
// "smf_2 playable.mid" must hold.

#include <ostream>
#include <string>
#include <vector>

#include "ChunkBuilder.h"
#include "MidiBuilder.h"

namespace seqwright::test {

struct PlayableCase {
    std::string name;
    Bytes image;
    Bytes copy;  // smf_2 playable.mid, byte for byte
    // The account in short: "tracks 17; cut 9 at 1234; recovered 9;
    // foreign 81; division replaced; header only", the parts that apply.
    std::string account;
    // Damage inside a track's events, whose copy is checked event by event
    // (copy and account empty): the damaged track, its own events before
    // the damage, those of them that lie wholly outside the damaged bytes,
    // the gaps the copy's track must have and whether its time comes back.
    int track = -1;
    MidiTrackData own = {};
    std::size_t outside = 0;
    std::size_t gaps = 0;
    bool timeRestored = false;
    bool headerWiped = false;        // the track was found without its header
    std::uint8_t statusRestored = 0;  // given to the events after its first gap
    // The copies of whole sequences inside sequence 2's bytes, "smf_2.1
    // playable.mid" on, byte for byte.
    std::vector<Bytes> apart = {};
};

std::vector<PlayableCase> PlayableCases();

// A file as the instrument writes it, then damaged by hand: 61 sequences,
// one track length 37 bytes too long, one "MTrk" smashed to "MTrK", 81
// foreign bytes before a header, the last 700 bytes cut off.
Bytes RealLookingDamagedFile();

// For test names in failure messages.
void PrintTo(const PlayableCase& playableCase, std::ostream* out);

}  // namespace seqwright::test
