#include "OwnEdits.h"

#include <algorithm>
#include <map>

#include "ByteWork.h"
#include "MidiEvents.h"

namespace seqwright::midifile {

namespace {

std::vector<std::uint8_t> Quantity(std::uint64_t value) {
    std::vector<std::uint8_t> out;
    midi::AppendQuantity(out, static_cast<std::uint32_t>(std::min<std::uint64_t>(value, midi::kMaxDelta)));
    return out;
}

std::vector<std::uint8_t> Length(std::uint64_t length) {
    return {static_cast<std::uint8_t>(length >> 24), static_cast<std::uint8_t>(length >> 16),
            static_cast<std::uint8_t>(length >> 8), static_cast<std::uint8_t>(length)};
}

}  // namespace

std::map<std::size_t, std::vector<ByteEdit>> OwnEdits(std::span<const std::uint8_t> bytes, const OwnMends& mends) {
    std::map<std::size_t, std::vector<ByteEdit>> edits;
    std::map<std::size_t, std::size_t> shrunk;  // by track chunk
    for (const ClippedEvent& event : mends.clipped) {
        const std::uint32_t length = ByteWork::ReadUint32(bytes, event.chunk + 4);
        const std::uint64_t claimedEnd = event.chunk + 8 + std::uint64_t{length};
        ByteEdit edit{event.at, event.end - event.at, {}};
        // The diagnosis read the event after it well formed, under its status.
        midi::ReadState state{event.status, false, 1};
        // Nor does the edit run past the track's bytes, or its claimed end
        // where the event lies before it.
        const std::size_t bound =
            event.at < claimedEnd ? std::min<std::uint64_t>(event.bound, claimedEnd) : event.bound;
        const auto after = event.end < bound ? midi::ReadEvent(bytes, event.end, bound, state) : std::nullopt;
        if (after) {
            edit.length = after->body - event.at;
            edit.replacement = Quantity(std::uint64_t{event.delta} + after->delta);
            const bool running = bytes[after->body] < 0x80;
            if (event.ownStatus && running) edit.replacement.push_back(event.status);
        }
        // One the claimed end cuts is no event of the track's own: left alone.
        if (event.end > claimedEnd && event.at < claimedEnd) continue;
        if (event.at + edit.length <= claimedEnd) shrunk[event.chunk] += edit.length - edit.replacement.size();
        edits[event.chunk].push_back(std::move(edit));
    }
    std::map<std::size_t, std::uint64_t> lengths;
    for (const auto& [chunk, by] : shrunk) lengths[chunk] = ByteWork::ReadUint32(bytes, chunk + 4) - by;
    constexpr std::uint8_t kEndOfTrack[] = {0x00, 0xFF, 0x2F, 0x00};
    for (const CutClose& close : mends.closes) {
        // The edits of its clipped events lie before the close.
        const auto found = shrunk.find(close.chunk);
        lengths[close.chunk] = close.at - close.chunk - 8 + sizeof kEndOfTrack - (found == shrunk.end() ? 0 : found->second);
        edits[close.chunk].push_back({close.at, bytes.size() - close.at,
                                      std::vector<std::uint8_t>(std::begin(kEndOfTrack), std::end(kEndOfTrack))});
    }
    for (const auto& [chunk, length] : lengths) {
        auto& own = edits[chunk];
        own.insert(own.begin(), {chunk + 4, 4, Length(length)});
    }
    return edits;
}

}  // namespace seqwright::midifile
