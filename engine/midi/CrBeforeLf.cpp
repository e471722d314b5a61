/*
 * Builds a copy without the CRs and keeps it only when ChunksInStep counts more chunks in it than
 * in the input; a tie gives nothing back.
 */
#include "CrBeforeLf.h"

#include <algorithm>
#include <string_view>

#include "ByteWork.h"
#include "ChunkIds.h"

namespace seqwright::midifile {

namespace {

constexpr std::uint8_t kCr = 0x0D;
constexpr std::uint8_t kLf = 0x0A;

bool MidiIdAt(std::span<const std::uint8_t> bytes, std::size_t at) {
    if (at + 4 > bytes.size()) return false;
    const std::string_view id(reinterpret_cast<const char*>(bytes.data() + at), 4);
    return id == kHeaderId || id == kTrackId;
}

}  // namespace

std::size_t ChunksInStep(std::span<const std::uint8_t> bytes) {
    std::size_t at = 0;
    while (at + 4 <= bytes.size() && !MidiIdAt(bytes, at)) ++at;
    std::size_t inStep = 0;
    while (MidiIdAt(bytes, at) && at + 8 <= bytes.size()) {
        const std::uint64_t next = at + 8 + std::uint64_t{ByteWork::ReadUint32(bytes, at + 4)};
        // A header at 0 with length 6 leads to 14, and a track there with length 20 leads to 42.
        // With 42 bytes in all that counts 2; with one byte more inside the track, no id stands at
        // 42 and the count stays 1.
        if (next == bytes.size()) return inStep + 1;
        if (next > bytes.size() || !MidiIdAt(bytes, static_cast<std::size_t>(next))) break;
        ++inStep;
        at = static_cast<std::size_t>(next);
    }
    return inStep;
}

std::optional<CrsTakenOut> UndoCrBeforeLf(std::span<const std::uint8_t> bytes) {
    std::vector<ByteEdit> crs;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        // A single LF without its CR rules out the whole input, whatever was gathered so far.
        if (bytes[i] == kLf && (i == 0 || bytes[i - 1] != kCr)) return std::nullopt;
        if (bytes[i] == kCr && i + 1 < bytes.size() && bytes[i + 1] == kLf) crs.push_back({i, 1, {}});
    }
    if (crs.empty()) return std::nullopt;
    CrsTakenOut undone{EditedBytes(bytes, crs), static_cast<std::int64_t>(crs.size())};
    if (ChunksInStep(undone.bytes.Bytes()) <= ChunksInStep(bytes)) return std::nullopt;
    return undone;
}

}  // namespace seqwright::midifile
