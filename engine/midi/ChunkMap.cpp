#include "ChunkMap.h"

#include <algorithm>

#include "ByteWork.h"
#include "ChunkWalk.h"
#include "SilentDisplay.h"

namespace seqwright::midifile {

namespace {

class ChunkList final : public ChunkHandler {
  public:
    explicit ChunkList(ChunkMap& map) : map_(map) {}
    void TrackFound(std::int32_t offset) override { map_.tracks.push_back(Place(offset)); }
    void HeaderFound(std::int32_t offset) override { map_.headers.push_back(Place(offset)); }
    // No trailer chunk ends a MIDI file: its id is one of another kind.
    bool KnowsTrailer() const override { return false; }
    void TrailerFound(std::int32_t) override {}
    void UnknownIdFound(std::int32_t offset) override { map_.unknownIds.push_back(Place(offset)); }

  private:
    static std::size_t Place(std::int32_t offset) { return static_cast<std::size_t>(offset); }
    ChunkMap& map_;
};

// An id of another kind of chunk: four letters, digits or blanks, a letter first.
bool OtherIdAt(std::span<const std::uint8_t> bytes, std::size_t at) {
    if (at + 8 > bytes.size()) return false;
    const auto isLetter = [](std::uint8_t c) { return (c | 0x20) >= 'a' && (c | 0x20) <= 'z'; };
    if (!isLetter(bytes[at])) return false;
    for (std::size_t i = 1; i < 4; ++i) {
        const std::uint8_t c = bytes[at + i];
        if (!isLetter(c) && !(c >= '0' && c <= '9') && c != ' ') return false;
    }
    return true;
}

bool IsKnown(const std::vector<std::size_t>& sorted, std::size_t at) {
    return std::binary_search(sorted.begin(), sorted.end(), at);
}

// The chunks of other kinds from `at` on, each ending where the next starts,
// the last at a known chunk or the end; none when the lengths lead elsewhere.
std::vector<OtherChunk> OthersFrom(std::span<const std::uint8_t> bytes, std::size_t at,
                                   const std::vector<std::size_t>& known) {
    std::vector<OtherChunk> chain;
    while (OtherIdAt(bytes, at) && !IsKnown(known, at)) {
        const std::uint64_t end = at + 8 + std::uint64_t{ByteWork::ReadUint32(bytes, at + 4)};
        if (end > bytes.size()) return {};
        chain.push_back({at, static_cast<std::size_t>(end),
                         std::string(reinterpret_cast<const char*>(bytes.data() + at), 4)});
        at = static_cast<std::size_t>(end);
        if (at == bytes.size() || IsKnown(known, at)) return chain;
    }
    return {};
}

}  // namespace

std::size_t ChunkMap::NextChunkAfter(std::size_t at, std::size_t size) const {
    std::size_t next = size;
    const auto firstAfter = [at, &next](const std::vector<std::size_t>& list) {
        const auto found = std::upper_bound(list.begin(), list.end(), at);
        if (found != list.end()) next = std::min(next, *found);
    };
    firstAfter(headers);
    firstAfter(tracks);
    for (const OtherChunk& other : others) {
        if (other.at > at) {
            next = std::min(next, other.at);
            break;
        }
    }
    return next;
}

ChunkMap MapChunks(std::span<const std::uint8_t> bytes) {
    ChunkMap map;
    ChunkList list(map);
    SilentDisplay display;
    WalkChunks(bytes, list, display);

    std::vector<std::size_t> known = map.headers;
    known.insert(known.end(), map.tracks.begin(), map.tracks.end());
    std::sort(known.begin(), known.end());
    std::vector<std::size_t> places = map.unknownIds;
    // A chunk of another kind may open the file, before any length led there.
    places.push_back(0);
    std::sort(places.begin(), places.end());
    for (const std::size_t place : places) {
        if (!map.others.empty() && place < map.others.back().end) continue;
        for (OtherChunk& other : OthersFrom(bytes, place, known)) map.others.push_back(std::move(other));
    }
    // An id met inside a chunk of another kind is that chunk's data.
    const auto inside = [&map](std::size_t at) {
        return std::any_of(map.others.begin(), map.others.end(),
                           [at](const OtherChunk& other) { return at > other.at && at < other.end; });
    };
    std::erase_if(map.headers, inside);
    std::erase_if(map.tracks, inside);
    return map;
}

}  // namespace seqwright::midifile
