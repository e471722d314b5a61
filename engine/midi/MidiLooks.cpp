/*
 * Sorts input by its leading bytes before any repair is tried. RepairMidi first asks for the span
 * inside a RIFF wrapper, then checks that span for a chunk id, and only when there is none has the
 * whole input described for its failure message. The functions keep no state, and the spans
 * returned are offsets into the bytes passed in.
 */
#include "MidiLooks.h"

#include <algorithm>
#include <cctype>
#include <string_view>

#include "ChunkIds.h"

namespace seqwright::midifile {

namespace {

bool StartsWith(std::span<const std::uint8_t> bytes, std::string_view text, std::size_t at = 0) {
    // The size test comes first, so input too short for the text gives false and is not read past
    // its end.
    return at + text.size() <= bytes.size() &&
           std::equal(text.begin(), text.end(), bytes.begin() + static_cast<std::ptrdiff_t>(at));
}

bool Contains(std::span<const std::uint8_t> bytes, std::string_view text) {
    return std::search(bytes.begin(), bytes.end(), text.begin(), text.end()) != bytes.end();
}

// The first bytes in lower case, for looking for markup.
std::string LowerStart(std::span<const std::uint8_t> bytes, std::size_t count) {
    std::string text;
    for (std::size_t i = 0; i < std::min(count, bytes.size()); ++i) {
        text.push_back(static_cast<char>(std::tolower(bytes[i])));
    }
    return text;
}

bool LooksLikeWebPage(std::span<const std::uint8_t> bytes) {
    // A UTF-8 byte order mark and leading white space may stand before the markup.
    std::size_t at = StartsWith(bytes, "\xEF\xBB\xBF") ? 3 : 0;
    while (at < bytes.size() && std::isspace(bytes[at])) ++at;
    if (at >= bytes.size() || bytes[at] != '<') return false;
    const std::string start = LowerStart(bytes.subspan(at), 1024);
    // The doctype must come first, but the tags may lie anywhere in the 1024 bytes, so a comment
    // or XML declaration may precede them.
    return start.starts_with("<!doctype html") || start.find("<html") != std::string::npos ||
           start.find("<head") != std::string::npos || start.find("<body") != std::string::npos;
}

bool LooksLikeMp3(std::span<const std::uint8_t> bytes) {
    // Without an ID3 tag, a frame sync is looked for: eleven set bits. FF FB passes, since FB & E0
    // is E0.
    return StartsWith(bytes, "ID3") ||
           (bytes.size() >= 2 && bytes[0] == 0xFF && (bytes[1] & 0xE0) == 0xE0);
}

}  // namespace

std::optional<ByteSpan> RiffMidiData(std::span<const std::uint8_t> bytes) {
    if (!StartsWith(bytes, "RIFF") || !StartsWith(bytes, "RMID", 8)) return std::nullopt;
    // The chunks of the form, each padded to an even length.
    std::uint64_t at = 12;
    while (at + 8 <= bytes.size()) {
        const auto place = static_cast<std::size_t>(at);
        // RIFF lengths are little-endian.
        const std::uint32_t length = bytes[place + 4] | bytes[place + 5] << 8 |
                                     bytes[place + 6] << 16 | std::uint32_t{bytes[place + 7]} << 24;
        if (StartsWith(bytes, "data", place)) {
            const std::size_t data = place + 8;
            // A length beyond the file is cut: with data at 20 in a file of 100 bytes, a claim of
            // 500 gives 80.
            return ByteSpan{data, std::min<std::size_t>(length, bytes.size() - data)};
        }
        // An odd length has a pad byte: a chunk at 12 of length 5 leads to 12 + 8 + 5 + 1 = 26.
        // The sum is 64-bit, so a huge length ends the loop instead of wrapping round.
        at += 8 + std::uint64_t{length} + (length & 1);
    }
    // No data chunk where the lengths lead: the MIDI file wherever it starts.
    const std::string_view id = kHeaderId;
    // Starting at 12 is within bounds because RMID matched at 8. The span found runs to the end of
    // the file.
    const auto header = std::search(bytes.begin() + 12, bytes.end(), id.begin(), id.end());
    if (header == bytes.end()) return std::nullopt;
    const auto from = static_cast<std::size_t>(header - bytes.begin());
    return ByteSpan{from, bytes.size() - from};
}

bool HoldsMidiChunk(std::span<const std::uint8_t> bytes) {
    // A track id alone is enough, as the repair can write a missing header.
    return Contains(bytes, kHeaderId) || Contains(bytes, kTrackId);
}

Looks LooksLike(std::span<const std::uint8_t> bytes) {
    const auto like = [](std::string word, std::string what) {
        return Looks{std::move(word), "it looks like " + what};
    };
    if (bytes.empty()) return {"empty", "it is empty"};
    if (StartsWith(bytes, "RIFF") || StartsWith(bytes, "RIFX")) {
        if (StartsWith(bytes, "WAVE", 8)) return like("wave", "a WAVE sound file");
        // Tested before the general RIFF answer, which would otherwise cover it.
        if (StartsWith(bytes, "RMID", 8)) return {"riff", "it is a RIFF MIDI file with no MIDI data in it"};
        return like("riff", "a RIFF file");
    }
    if (LooksLikeMp3(bytes)) return like("mp3", "an MP3 file");
    if (StartsWith(bytes, "PK\x03\x04") || StartsWith(bytes, "PK\x05\x06")) return like("zip", "a zip archive");
    if (StartsWith(bytes, "%PDF")) return like("pdf", "a PDF document");
    if (StartsWith(bytes, "OggS")) return like("ogg", "an Ogg sound file");
    if (StartsWith(bytes, "fLaC")) return like("flac", "a FLAC sound file");
    if (LooksLikeWebPage(bytes)) return like("web_page", "a web page");
    return {"unknown", "it holds no MIDI header or track chunk"};
}

}  // namespace seqwright::midifile
