#pragma once
// A MIDI file sent through a text-mode transfer has a CR put before every LF
// byte, which shifts every chunk after it off its length. It is undone only
// where the file bears that mark all over (no LF without a CR before it)
// and the chunk lengths lead further through the bytes without those CRs.

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "EditedBytes.h"

namespace seqwright::midifile {

struct CrsTakenOut {
    EditedBytes bytes;  // the way back to the input's offsets too
    std::int64_t count = 0;
};

std::optional<CrsTakenOut> UndoCrBeforeLf(std::span<const std::uint8_t> bytes);

// Chunks from the first header or track chunk on whose lengths lead, one
// after the other, exactly to the next chunk id or to the end.
std::size_t ChunksInStep(std::span<const std::uint8_t> bytes);

}  // namespace seqwright::midifile
