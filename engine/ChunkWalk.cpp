#include "ChunkWalk.h"

#include <charconv>
#include <cstring>

#include "ByteWork.h"

namespace seqwright {

namespace {

enum class ChunkKind { Track, Header, Trailer, Unknown };

ChunkKind KindAt(std::span<const std::uint8_t> image, std::int64_t offset) {
    // Fewer than four bytes left hold no id.
    if (offset + 4 > static_cast<std::int64_t>(image.size())) return ChunkKind::Unknown;
    const auto* id = image.data() + offset;
    if (id[0] != 'M') return ChunkKind::Unknown;
    if (std::memcmp(id, kTrackId.data(), 4) == 0) return ChunkKind::Track;
    if (std::memcmp(id, kHeaderId.data(), 4) == 0) return ChunkKind::Header;
    if (std::memcmp(id, kTrailerId.data(), 4) == 0) return ChunkKind::Trailer;
    return ChunkKind::Unknown;
}

// First offset from `from` on whose four bytes hold a known id, or -1.
// Every id starts with 'M', so memchr skips the foreign bytes between.
std::int64_t ScanForKnownId(std::span<const std::uint8_t> image, std::int64_t from) {
    const auto lastCandidate = static_cast<std::int64_t>(image.size()) - 4;
    const auto* base = image.data();
    while (from <= lastCandidate) {
        const void* hit =
            std::memchr(base + from, 'M', static_cast<std::size_t>(lastCandidate - from + 1));
        if (hit == nullptr) return -1;
        from = static_cast<const std::uint8_t*>(hit) - base;
        if (KindAt(image, from) != ChunkKind::Unknown) return from;
        ++from;
    }
    return -1;
}

}  // namespace

std::string_view PercentText(std::int32_t position, std::int32_t length, char (&buffer)[8]) {
    const double share = static_cast<double>(position) / static_cast<double>(length);
    const auto whole = static_cast<std::int32_t>(share * 100.0);
    auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer - 1, whole);
    (void)error;
    *end++ = '%';
    return {buffer, static_cast<std::size_t>(end - buffer)};
}

void WalkChunks(std::span<const std::uint8_t> image, std::int32_t imageLength,
                ChunkHandler& handler, RunDisplay& display) {
    image = image.first(static_cast<std::size_t>(imageLength));
    std::int64_t position = 0;
    std::int64_t previousChunkStart = 0;
    char percent[8];

    do {
        const auto at = static_cast<std::int32_t>(position);
        display.SetPercentText(PercentText(at, imageLength, percent));
        display.RepaintPercentText();

        const ChunkKind kind = KindAt(image, position);
        switch (kind) {
            case ChunkKind::Track:
                handler.TrackFound(at);
                break;
            case ChunkKind::Header:
                handler.HeaderFound(at);
                break;
            case ChunkKind::Trailer:
                handler.TrailerFound(at);
                return;
            case ChunkKind::Unknown:
                // Back to just after the chunk whose length led here: a
                // length too long is undone, one too short searched past.
                position = ScanForKnownId(image, previousChunkStart + 1);
                if (position < 0) return;
                continue;
        }
        if (handler.Stopped()) return;

        previousChunkStart = position;
        // A header cut short by the end of the image has no length to follow.
        if (position + 8 > imageLength) return;
        // Summed in 64 bits: a huge length only ends the walk.
        position += 8 + static_cast<std::int64_t>(ByteWork::ReadBigEndian(image, at + 4));
    } while (position < imageLength);
}

}  // namespace seqwright
