#pragma once
// What a front end may learn of a run beyond its notices and its result:
// each chunk the walk met, each place where it found no known id, what
// became of each sequence and which files were written. Every call has an
// empty default; a run given no observer makes none of them.

#include <cstdint>
#include <optional>
#include <string>

#include "ChunkIds.h"

namespace seqwright {

struct SalvageAccount;  // Salvage.h: what a playable copy holds

struct ChunkMet {
    ChunkId id;
    std::int32_t offset;
    // The 4-byte length field as it stands; none when the end of the image
    // cuts the chunk's header short.
    std::optional<std::uint32_t> claimedLength;
};

// A place where the walk found no known id, and what its scan made of it.
struct DamageFound {
    // Beyond the image when a chunk length pointed past its end.
    std::int64_t at;
    // The chunk whose length led there; none when no chunk came before
    // (foreign bytes at the start of the image).
    std::optional<ChunkMet> afterChunk;
    std::int32_t scanFrom;
    std::optional<std::int32_t> found;  // the next known id; none: the walk ended
    // The chunk length pointed past the end of the image, and the scan found
    // an id before it.
    bool pastEnd = false;
};

enum class WalkEnd {
    Trailer,       // at the trailer chunk
    PastImage,     // a chunk length pointed at the end of the image, or past it
                   // with no known id after the chunk's start
    HeaderCut,     // a chunk header cut short by the end of the image
    NoIdFound,     // a scan found no further known id
    OutputFailed,  // an output could not be written
};

enum class OutputKind { Fixed, Sequence, Playable };

struct SequenceSettled {
    // SequenceNumber: also the sequence file's number. 0 for the track
    // chunks before the first header chunk.
    std::int32_t number;
    std::int32_t offset;
    std::int32_t length;
    std::int32_t tracks;  // track chunks the walk met
    // The number of tracks its header chunk claims, when it has a header
    // chunk of at least 6 data bytes.
    std::optional<std::int32_t> headerTracks;
    bool hasHeader;       // false: the bytes begin with no header chunk
    bool kept;            // in the FIXED file
    bool endedByTrailer;  // false: the image ended with it, no trailer chunk
};

struct TrailerCopied {
    std::int32_t offset;
    std::optional<std::uint32_t> claimedLength;
    std::int32_t writtenLength;
};

class RunObserver {
  public:
    virtual ~RunObserver() = default;

    // Once, before the first chunk: the length of the image walked.
    virtual void OnWalkStart(std::int32_t /*imageLength*/) {}
    virtual void OnChunk(const ChunkMet&) {}
    virtual void OnDamage(const DamageFound&) {}
    virtual void OnWalkEnd(WalkEnd, std::int64_t /*position*/) {}

    // Each output as it reaches its final name, or why it did not.
    virtual void OnFileWritten(OutputKind, std::int32_t /*sequenceNumber*/,
                               const std::string& /*path*/) {}
    virtual void OnFileSkipped(OutputKind, std::int32_t /*sequenceNumber*/,
                               const std::string& /*path*/, const std::string& /*why*/) {}
    virtual void OnPlayableCopy(std::int32_t /*sequenceNumber*/, const std::string& /*path*/,
                                const SalvageAccount&) {}

    // After the sequence's files and its notice, if any.
    virtual void OnSequence(const SequenceSettled&) {}
    virtual void OnTrailer(const TrailerCopied&) {}
};

}  // namespace seqwright
