#pragma once
// The chunk ids the walk knows: by name, and as they stand in a file.

#include <string_view>

namespace seqwright {

enum class ChunkId { Track, Header, Trailer };

inline constexpr std::string_view kTrackId = "MTrk";
inline constexpr std::string_view kHeaderId = "MThd";
inline constexpr std::string_view kTrailerId = "MPly";

constexpr std::string_view IdText(ChunkId id) {
    switch (id) {
        case ChunkId::Track:
            return kTrackId;
        case ChunkId::Header:
            return kHeaderId;
        case ChunkId::Trailer:
            return kTrailerId;
    }
    return "";
}

}  // namespace seqwright
