#pragma once
// The chunk walk: steps through an All Sequence image chunk by chunk, hands
// every known chunk to a handler, and resynchronises over damaged lengths and
// foreign bytes with a byte-by-byte scan.

#include <cstdint>
#include <span>
#include <string_view>

#include "ChunkIds.h"
#include "RunDisplay.h"
#include "RunObserver.h"

namespace seqwright {

// What the walk reports. SequenceTriage is the real one; tests record calls.
class ChunkHandler {
  public:
    virtual ~ChunkHandler() = default;
    virtual void TrackFound(std::int32_t offset) = 0;
    virtual void HeaderFound(std::int32_t offset) = 0;
    virtual void TrailerFound(std::int32_t offset) = 0;
    // The walk found no known id at this offset and scans on from the chunk
    // before it.
    virtual void UnknownIdFound(std::int32_t /*offset*/) {}
    // True once the handler cannot go on (an output failed): the walk ends.
    virtual bool Stopped() const { return false; }
    // False for a plain MIDI file, where the trailer's id is no known chunk
    // and ends nothing: the walk meets it as any other unknown id.
    virtual bool KnowsTrailer() const { return true; }
};

// The image must hold at least one byte and fewer than 2 GiB. The observer,
// when given, hears of every chunk met and every place of damage.
void WalkChunks(std::span<const std::uint8_t> image, ChunkHandler& handler, RunDisplay& display,
                RunObserver* observer = nullptr);

// "0%" to "99%": position / length * 100, truncated. Writes into buffer.
std::string_view PercentText(std::int32_t position, std::int32_t length, char (&buffer)[8]);

}  // namespace seqwright
