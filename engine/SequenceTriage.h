#pragma once
// Decides what becomes of each sequence: exactly 17 track chunks keep it in
// the FIXED file; any other count drops it from there, saves it as a sequence
// file of its own and tells the user. With "Create 1-SEQ" ticked every
// sequence is also saved as a sequence file.

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "ChunkWalk.h"
#include "OutputNames.h"
#include "OutputSink.h"
#include "RepairError.h"
#include "RepairOptions.h"
#include "RunDisplay.h"
#include "Salvage.h"

namespace seqwright {

inline constexpr std::int32_t kSoundTrackCount = 17;

class SequenceTriage final : public ChunkHandler {
  public:
    // One input file's run. names.folder ends in a separator (or is empty);
    // fixed is the FIXED file, already begun in the sink. Everything given
    // must outlive the run.
    SequenceTriage(std::span<const std::uint8_t> image, const InputNames& names, OutputSink& sink,
                   OutputId fixed, RunDisplay& display, const RepairOptions& options);

    void TrackFound(std::int32_t offset) override;
    void HeaderFound(std::int32_t offset) override;
    void TrailerFound(std::int32_t offset) override;
    void UnknownIdFound(std::int32_t offset) override;
    bool Stopped() const override { return failure_.Failed(); }

    // The walk reached the end of the image without a trailer chunk: the
    // open sequence (or the track chunks met with no header chunk) still
    // goes to its sequence file, never silently lost.
    void EndOfImage();

    std::int32_t TrackCount() const { return trackCount_; }
    std::int32_t HeaderCount() const { return headerCount_; }
    std::int32_t DroppedCount() const { return droppedCount_; }
    bool TrailerSeen() const { return trailerSeen_; }
    // The output that failed; no failure while all is well.
    const RepairError& Failure() const { return failure_; }

  private:
    void FlushSequence(std::int32_t endOffset);
    void SaveHeaderless(std::int32_t endOffset, bool endedByChunk);
    void ShowCounts(std::int32_t trackCount);
    std::string QuotedNoticePath() const;
    // None when written; a refusal (IsRefusal) when skipped with a notice;
    // OutputFailed when the run must stop (Failure tells why).
    ErrorCode WriteSequenceFile(OutputKind kind, const std::string& path,
                                std::span<const std::uint8_t> bytes, std::int64_t inputOffset);
    // The sequence file and, when asked for, its playable copy; false when
    // the run must stop.
    // lead: bytes before the sequence that its playable copy is salvaged
    // from too (a track whose header was lost may lie in them).
    bool WriteSequenceFiles(std::span<const std::uint8_t> sequence, std::int32_t lead = 0);
    bool WritePlayableCopy(std::span<const std::uint8_t> sequence, std::int32_t lead);
    // One copy and its account; false when the run must stop.
    bool WriteCopy(const std::string& path, const SalvagedSequence& salvaged);
    void SkipSequenceFile(OutputKind kind, const std::string& path, const OutputFault& fault);
    std::string DroppedNoticeEnd() const;
    bool WriteFixed(std::span<const std::uint8_t> bytes, std::int32_t inputOffset);
    void Settled(std::int32_t length, bool kept, bool endedByTrailer);

    std::span<const std::uint8_t> image_;
    const InputNames& names_;
    OutputSink& sink_;
    OutputId fixed_;
    RunDisplay& display_;
    const RepairOptions& options_;
    RunObserver* observer_;

    std::int32_t sequenceStart_ = 0;
    std::int32_t trackCount_ = 0;
    std::int32_t headerCount_ = 0;
    std::int32_t sequenceNumber_ = 0;
    std::int32_t writePosition_ = 0;
    // The first track chunk before any header chunk.
    std::int32_t firstTrackStart_ = 0;

    std::int32_t droppedCount_ = 0;
    // The last sequence file was not written: its name is a protected file.
    bool sequenceFileSkipped_ = false;
    bool trailerSeen_ = false;
    RepairError failure_;

    // Kept only for playable copies: the open sequence's track chunks, and
    // the places without a known id not yet behind a flushed sequence.
    std::vector<std::int32_t> trackOffsets_;
    std::vector<std::int32_t> unknownIds_;
};

}  // namespace seqwright
