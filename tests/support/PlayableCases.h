#pragma once
// The kinds of damage a playable copy is rebuilt from: each an All Sequence
// file of real events whose sequence 2 is damaged, with what its copy
// "smf_2 playable.mid" must hold.

#include <ostream>
#include <string>
#include <vector>

#include "ChunkBuilder.h"

namespace seqwright::test {

struct PlayableCase {
    std::string name;
    Bytes image;
    Bytes copy;  // smf_2 playable.mid, byte for byte
    // The account in short: "tracks 17; cut 9 at 1234; recovered 9;
    // foreign 81; division replaced; header only", the parts that apply.
    std::string account;
};

std::vector<PlayableCase> PlayableCases();

// For test names in failure messages.
void PrintTo(const PlayableCase& playableCase, std::ostream* out);

}  // namespace seqwright::test
