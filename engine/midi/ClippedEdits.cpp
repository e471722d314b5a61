/*
 * Turns each clipped event into one byte edit that covers the event and the delta time of the
 * event after it, then adds one edit per track chunk for its length field. The length edits come
 * last because the total taken from a chunk is known only after its last event.
 */
#include "ClippedEdits.h"

#include <algorithm>
#include <map>

#include "ByteWork.h"
#include "MidiEvents.h"

namespace seqwright::midifile {

namespace {

std::vector<std::uint8_t> Quantity(std::uint64_t value) {
    std::vector<std::uint8_t> out;
    // A sum of two delta times may pass kMaxDelta and is capped there.
    midi::AppendQuantity(out, static_cast<std::uint32_t>(std::min<std::uint64_t>(value, midi::kMaxDelta)));
    return out;
}

}  // namespace

std::vector<ByteEdit> LeaveOutClipped(std::span<const std::uint8_t> bytes,
                                      const std::vector<ClippedEvent>& clipped) {
    std::vector<ByteEdit> edits;
    std::map<std::size_t, std::size_t> shrunk;  // by track chunk
    for (const ClippedEvent& event : clipped) {
        const std::uint32_t length = ByteWork::ReadUint32(bytes, event.chunk + 4);
        const std::uint64_t claimedEnd = event.chunk + 8 + std::uint64_t{length};
        ByteEdit edit{event.at, event.end - event.at, {}};
        // The diagnosis read the event after it well formed, under its status.
        midi::ReadState state{event.status, false, 1};
        if (const auto after = midi::ReadEvent(bytes, event.end, bytes.size(), state)) {
            // For 00 90 3C 80 followed by 10 3E 40, the edit covers the five bytes before 3E and
            // puts 10 90 in their place, so the chunk shrinks by 3.
            edit.length = after->body - event.at;
            edit.replacement = Quantity(std::uint64_t{event.delta} + after->delta);
            const bool running = bytes[after->body] < 0x80;
            if (event.ownStatus && running) edit.replacement.push_back(event.status);
        }
        if (event.at + edit.length <= claimedEnd) shrunk[event.chunk] += edit.length - edit.replacement.size();
        edits.push_back(std::move(edit));
    }
    for (const auto& [chunk, by] : shrunk) {
        const std::uint32_t length = ByteWork::ReadUint32(bytes, chunk + 4) - static_cast<std::uint32_t>(by);
        edits.push_back({chunk + 4, 4,
                         {static_cast<std::uint8_t>(length >> 24), static_cast<std::uint8_t>(length >> 16),
                          static_cast<std::uint8_t>(length >> 8), static_cast<std::uint8_t>(length)}});
    }
    // A length field lies before the events of its chunk but was appended after them, and
    // EditedBytes needs its edits in order.
    std::sort(edits.begin(), edits.end(), [](const ByteEdit& a, const ByteEdit& b) { return a.at < b.at; });
    return edits;
}

}  // namespace seqwright::midifile
