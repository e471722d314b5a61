#pragma once
// A RunObserver that writes every call down as one line of text, for tests.

#include <string>
#include <vector>

#include "RunObserver.h"

namespace seqwright::test {

class RecordingObserver : public RunObserver {
  public:
    void OnWalkStart(std::int32_t imageLength) override;
    void OnChunk(const ChunkMet& met) override;
    void OnDamage(const DamageFound& damage) override;
    void OnWalkEnd(WalkEnd how, std::int64_t position) override;
    void OnFileWritten(OutputKind kind, std::int32_t number, const std::string& path) override;
    void OnFileSkipped(OutputKind kind, std::int32_t number, const std::string& path,
                       const std::string& why) override;
    void OnPlayableCopy(std::int32_t number, const std::string& path,
                        const SalvageAccount& account) override;
    void OnSequence(const SequenceSettled& settled) override;
    void OnTrailer(const TrailerCopied& copied) override;

    // e.g. "chunk MTrk@14 claims 12", "damage at 27 after MTrk@17 claims 2 scan 18 found 37".
    std::vector<std::string> events;
    // The same without the "start" and "chunk" lines.
    std::vector<std::string> Outcomes() const;
};

}  // namespace seqwright::test
