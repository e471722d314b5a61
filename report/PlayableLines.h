#pragma once
// The line seqwright-cli prints for each playable copy: where it went and
// what it holds. A copy is written before its sequence's notice, but its
// line follows the notice, so the line waits for the sequence to settle.

#include <iosfwd>
#include <optional>
#include <string>

#include "RunObserver.h"
#include "Salvage.h"

namespace seqwright::report {

// What a copy holds, e.g. 16 tracks; track 9 cut short at offset 51234; 81
// foreign bytes left out
std::string PlayableSummary(const SalvageAccount& account);
// e.g. Saved "/music/smf_2 playable.mid": 16 tracks; track 9 cut short at
// offset 51234; 81 foreign bytes left out.
std::string PlayableLine(const std::string& path, const SalvageAccount& account);

class PlayableLines final : public RunObserver {
  public:
    explicit PlayableLines(std::ostream& out) : out_(out) {}

    void OnPlayableCopy(std::int32_t sequenceNumber, const std::string& path,
                        const SalvageAccount& account) override;
    void OnSequence(const SequenceSettled& settled) override;

    // A line whose sequence never settled (the run stopped after its copy).
    void Flush();

  private:
    std::ostream& out_;
    std::optional<std::string> pending_;
};

}  // namespace seqwright::report
