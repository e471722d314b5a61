#pragma once
// What a file given as a MIDI file is at first sight: a MIDI file wrapped in
// RIFF (an .rmi), or, when it holds no MIDI chunk, what it looks like (an
// MP3, a web page), for the words of its failure.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>

namespace seqwright::midifile {

struct ByteSpan {
    std::size_t at = 0;
    std::size_t length = 0;
};

// The data chunk of a RIFF RMID file (cut at the end of the file); none for
// any other bytes.
std::optional<ByteSpan> RiffMidiData(std::span<const std::uint8_t> bytes);

// Whether the bytes hold a header or track chunk id anywhere.
bool HoldsMidiChunk(std::span<const std::uint8_t> bytes);

// What bytes with no MIDI chunk look like: a word for programs ("empty",
// "mp3", "wave", "riff", "web_page", "zip", "pdf", "ogg", "flac", "unknown")
// and the clause a user reads ("it looks like an MP3 file").
struct Looks {
    std::string word;
    std::string clause;
};
Looks LooksLike(std::span<const std::uint8_t> bytes);

}  // namespace seqwright::midifile
