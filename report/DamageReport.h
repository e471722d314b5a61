#pragma once
// Collects what the engine tells of one repair (places of damage, sequences,
// files, the trailer) for the text report and the JSON line, and works out
// what each place of damage means.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "RunObserver.h"
#include "Salvage.h"

namespace seqwright::report {

struct SkippedOutput {
    std::string path;
    std::string why;
};

struct PlayableCopy {
    std::string path;
    SalvageAccount account;
};

struct SequenceFindings {
    std::int32_t number = 0;
    // None when the run stopped before the sequence was settled.
    std::optional<SequenceSettled> settled;
    std::vector<std::string> files;  // every path written for it, in order
    std::vector<PlayableCopy> playable;
    std::vector<SkippedOutput> skipped;
};

enum class DamageMeaning {
    ForeignBytesAtStart,           // no chunk came before
    LengthTooLong,                 // the id found lies before the place
    LengthPastEnd,                 // the length points past the end of the file
    LengthTooShortOrForeignBytes,  // the id found lies after it
    NoFurtherId,                   // the walk ended there
};

struct RunFindings {
    std::optional<std::int32_t> imageLength;  // none: the walk never started
    std::vector<DamageFound> damage;
    std::optional<WalkEnd> end;
    std::int64_t endPosition = 0;
    std::optional<ChunkMet> endChunk;  // the last chunk met before the end
    std::vector<SequenceFindings> sequences;
    std::vector<SkippedOutput> otherSkipped;  // outputs of no sequence
    std::optional<TrailerCopied> trailer;
};

class DamageReport final : public RunObserver {
  public:
    const RunFindings& Findings() const { return findings_; }

    void OnWalkStart(std::int32_t imageLength) override;
    void OnChunk(const ChunkMet& met) override { lastChunk_ = met; }
    void OnDamage(const DamageFound& damage) override;
    void OnWalkEnd(WalkEnd how, std::int64_t position) override;
    void OnFileWritten(OutputKind kind, std::int32_t number, const std::string& path) override;
    void OnFileSkipped(OutputKind kind, std::int32_t number, const std::string& path,
                       const std::string& why) override;
    void OnPlayableCopy(std::int32_t number, const std::string& path,
                        const SalvageAccount& account) override;
    void OnSequence(const SequenceSettled& settled) override;
    void OnTrailer(const TrailerCopied& copied) override { findings_.trailer = copied; }

  private:
    SequenceFindings& Sequence(std::int32_t number);

    RunFindings findings_;
    std::optional<ChunkMet> lastChunk_;
};

DamageMeaning MeaningOf(const DamageFound& damage);
// Bytes the walk passed over without reading them as a chunk: from the place
// to the id found, or to the end of the image when none was found.
std::int64_t BytesSteppedOver(const DamageFound& damage, std::int32_t imageLength);
// How far a length too long pointed beyond the id found; 0 otherwise.
std::int64_t BytesTooLong(const DamageFound& damage);

// The end of the file came before the trailer chunk's claimed end, or
// before its length field.
bool TrailerCutShort(const TrailerCopied& trailer);

// Bytes the walk never looked at: those after the trailer chunk.
struct ByteRange {
    std::int64_t offset = 0;
    std::int64_t length = 0;
};
std::optional<ByteRange> NotExamined(const RunFindings& findings);

struct Totals {
    std::int32_t kept = 0;
    std::int32_t dropped = 0;
    std::int32_t damagePlaces = 0;
    std::int64_t bytesSteppedOver = 0;
};
Totals TotalsOf(const RunFindings& findings);

// Nothing worth a report: no place of damage, the walk ended at a whole
// trailer chunk with nothing after it, every sequence kept with a header
// that claims a track count, and no file written but the FIXED one.
bool NothingToReport(const RunFindings& findings);

}  // namespace seqwright::report
