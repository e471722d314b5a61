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
#include "FileSystem.h"
#include "OutputFile.h"
#include "ProtectedFiles.h"
#include "RepairOptions.h"
#include "RunDisplay.h"

namespace seqwright {

inline constexpr std::int32_t kSoundTrackCount = 17;

class SequenceTriage final : public ChunkHandler {
  public:
    static const RepairOptions kNoOptions;

    // Starts afresh for one input file. inputFolder ends in a separator (or
    // is empty); protect holds the input file and the other inputs, which
    // no output may replace. The options and the observer (null for none)
    // must outlive the run.
    void BeginFile(std::span<const std::uint8_t> image, std::string inputFolder,
                   OutputFile& fixedFile, RunDisplay& display, const ProtectedFiles& protect,
                   const RepairOptions& options = kNoOptions, RunObserver* observer = nullptr);

    void TrackFound(std::int32_t offset) override;
    void HeaderFound(std::int32_t offset) override;
    void TrailerFound(std::int32_t offset) override;
    void UnknownIdFound(std::int32_t offset) override;
    bool Stopped() const override { return !failure_.empty(); }

    // The walk reached the end of the image without a trailer chunk: the
    // open sequence (or the track chunks met with no header chunk) still
    // goes to its sequence file, never silently lost.
    void EndOfImage();

    std::int32_t SequenceStart() const { return sequenceStart_; }
    std::int32_t TrackCount() const { return trackCount_; }
    std::int32_t HeaderCount() const { return headerCount_; }
    std::int32_t SequenceNumber() const { return sequenceNumber_; }
    std::int32_t WritePosition() const { return writePosition_; }

    std::int32_t DroppedCount() const { return droppedCount_; }
    bool TrailerSeen() const { return trailerSeen_; }
    // Plain words about the output that failed; empty while all is well.
    const std::string& Failure() const { return failure_; }
    // Every sequence file and playable copy written so far.
    const std::vector<fs::FileIdentity>& Written() const { return written_; }

  private:
    enum class WriteOutcome { Written, Skipped, Failed };

    void FlushSequence(std::int32_t endOffset);
    void SaveHeaderless(std::int32_t endOffset, bool endedByChunk);
    void ShowCounts(std::int32_t trackCount);
    std::string SequenceFilePath() const;
    std::string PlayableCopyPath() const;
    std::string QuotedNoticePath() const;
    WriteOutcome WriteSequenceFile(OutputKind kind, const std::string& path,
                                   std::span<const std::uint8_t> bytes);
    // The sequence file and, when asked for, its playable copy; false when
    // the run must stop.
    bool WriteSequenceFiles(std::span<const std::uint8_t> sequence);
    bool WritePlayableCopy(std::span<const std::uint8_t> sequence);
    void SkipSequenceFile(OutputKind kind, const std::string& path, const Clash& clash);
    // A path as notices, failures and the observer show it.
    std::string Shown(const std::string& path) const;
    std::string DroppedNoticeEnd() const;
    bool WriteFixed(std::span<const std::uint8_t> bytes);
    void Settled(std::int32_t length, bool kept, bool endedByTrailer);

    std::span<const std::uint8_t> image_;
    std::string inputFolder_;
    OutputFile* fixedFile_ = nullptr;
    RunDisplay* display_ = nullptr;
    ProtectedFiles protect_;
    const RepairOptions* options_ = &kNoOptions;
    RunObserver* observer_ = nullptr;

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
    std::string failure_;
    std::vector<fs::FileIdentity> written_;

    // Kept only for playable copies: the open sequence's track chunks, and
    // the places without a known id not yet behind a flushed sequence.
    std::vector<std::int32_t> trackOffsets_;
    std::vector<std::int32_t> unknownIds_;
};

}  // namespace seqwright
