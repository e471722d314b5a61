#include "ChunkWalk.h"

#include <charconv>
#include <cstring>

#include "ByteWork.h"

namespace seqwright {

namespace {

// The known id at offset; none for anything else.
std::optional<ChunkId> IdAt(std::span<const std::uint8_t> image, std::int64_t offset, bool trailer) {
    // Fewer than four bytes left hold no id.
    if (offset + 4 > static_cast<std::int64_t>(image.size())) return std::nullopt;
    const auto* id = image.data() + offset;
    if (id[0] != 'M') return std::nullopt;
    if (std::memcmp(id, kTrackId.data(), 4) == 0) return ChunkId::Track;
    if (std::memcmp(id, kHeaderId.data(), 4) == 0) return ChunkId::Header;
    if (trailer && std::memcmp(id, kTrailerId.data(), 4) == 0) return ChunkId::Trailer;
    return std::nullopt;
}

// First offset from `from` on whose four bytes hold a known id, or -1.
// Every id starts with 'M', so memchr skips the foreign bytes between.
std::int64_t ScanForKnownId(std::span<const std::uint8_t> image, std::int64_t from, bool trailer) {
    const auto lastCandidate = static_cast<std::int64_t>(image.size()) - 4;
    const auto* base = image.data();
    while (from <= lastCandidate) {
        const void* hit =
            std::memchr(base + from, 'M', static_cast<std::size_t>(lastCandidate - from + 1));
        if (hit == nullptr) return -1;
        from = static_cast<const std::uint8_t*>(hit) - base;
        if (IdAt(image, from, trailer)) return from;
        ++from;
    }
    return -1;
}

ChunkMet MetAt(std::span<const std::uint8_t> image, ChunkId id, std::int64_t offset) {
    ChunkMet met{id, static_cast<std::int32_t>(offset), std::nullopt};
    if (offset + 8 <= static_cast<std::int64_t>(image.size())) {
        met.claimedLength = ByteWork::ReadUint32(image, static_cast<std::size_t>(offset) + 4);
    }
    return met;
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

void WalkChunks(std::span<const std::uint8_t> image, ChunkHandler& handler, RunDisplay& display,
                RunObserver* observer) {
    const auto imageLength = static_cast<std::int32_t>(image.size());
    std::int64_t position = 0;
    std::int64_t previousChunkStart = 0;
    // The chunk whose length the walk followed last, for the observer.
    std::optional<ChunkMet> previousChunk;
    char percent[8];
    const auto ended = [&](WalkEnd how, std::int64_t where) {
        if (observer != nullptr) observer->OnWalkEnd(how, where);
    };
    if (observer != nullptr) observer->OnWalkStart(imageLength);
    const bool trailer = handler.KnowsTrailer();

    do {
        const auto at = static_cast<std::int32_t>(position);
        display.SetPercentText(PercentText(at, imageLength, percent));
        display.RepaintPercentText();

        const std::optional<ChunkId> id = IdAt(image, position, trailer);
        if (!id) {
            handler.UnknownIdFound(at);
            // Back to just after the chunk whose length led here: a length
            // too long is undone, one too short searched past.
            const std::int64_t scanFrom = previousChunkStart + 1;
            const std::int64_t found = ScanForKnownId(image, scanFrom, trailer);
            if (observer != nullptr) {
                observer->OnDamage(
                    {at, previousChunk, static_cast<std::int32_t>(scanFrom),
                     found < 0 ? std::nullopt
                               : std::optional<std::int32_t>(static_cast<std::int32_t>(found)),
                     false});
            }
            if (found < 0) {
                ended(WalkEnd::NoIdFound, position);
                return;
            }
            position = found;
            continue;
        }
        std::optional<ChunkMet> met;
        if (observer != nullptr) {
            met = MetAt(image, *id, position);
            observer->OnChunk(*met);
        }
        switch (*id) {
            case ChunkId::Track:
                handler.TrackFound(at);
                break;
            case ChunkId::Header:
                handler.HeaderFound(at);
                break;
            case ChunkId::Trailer:
                handler.TrailerFound(at);
                ended(handler.Stopped() ? WalkEnd::OutputFailed : WalkEnd::Trailer, position);
                return;
        }
        if (handler.Stopped()) {
            ended(WalkEnd::OutputFailed, position);
            return;
        }

        previousChunkStart = position;
        previousChunk = met;
        // A header cut short by the end of the image has no length to follow.
        if (position + 8 > imageLength) {
            ended(WalkEnd::HeaderCut, position);
            return;
        }
        // Unclamped and summed in 64 bits: the true place a huge length
        // points to.
        position += 8 + std::int64_t{ByteWork::ReadUint32(image, static_cast<std::size_t>(at) + 4)};
        if (position <= imageLength) continue;
        // Past the end: a damaged length unless no known id follows the
        // chunk's start, which is a file cut short.
        const std::int64_t scanFrom = previousChunkStart + 1;
        const std::int64_t found = ScanForKnownId(image, scanFrom, trailer);
        if (found < 0) break;
        if (observer != nullptr) {
            observer->OnDamage({position, previousChunk, static_cast<std::int32_t>(scanFrom),
                                static_cast<std::int32_t>(found), true});
        }
        position = found;
    } while (position < imageLength);
    ended(WalkEnd::PastImage, position);
}

}  // namespace seqwright
