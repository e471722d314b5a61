#pragma once
// The plain-text damage report of one repaired file, for a person to read:
// every place of damage, every sequence, the trailer chunk and the totals.

#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

#include "DamageReport.h"
#include "RepairImage.h"

namespace seqwright::report {

// The summary of a repaired file: what became of it, the track and header counts.
void WriteSummary(std::ostream& out, const std::string& input, const RepairResult& result);

// The report's sentence of each finding, without indent or line break: the
// words WriteTextReport prints, for a face that shows the findings one by one.
struct SequenceTexts {
    std::string text;
    std::vector<std::string> copies;  // one per playable copy
};
struct FindingTexts {
    std::vector<std::string> damage;  // in the order of RunFindings::damage
    std::optional<std::string> walkEnd;  // when the end of the file cut the walk short
    std::vector<SequenceTexts> sequences;  // in the order of RunFindings::sequences
    std::vector<std::string> otherSkipped;
    std::string trailer;
    std::optional<std::string> notExamined;
    std::string totals;
};
FindingTexts TextsOf(const RunFindings& findings);

void WriteTextReport(std::ostream& out, const std::string& input, const RunFindings& findings);

}  // namespace seqwright::report
