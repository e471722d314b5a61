#pragma once
// The plain-text damage report of one repaired file, for a person to read:
// every place of damage, every sequence, the trailer chunk and the totals.

#include <iosfwd>
#include <string>

#include "DamageReport.h"
#include "RepairImage.h"

namespace seqwright::cli {

// The summary of a repaired file: what became of it, the track and header counts.
void WriteSummary(std::ostream& out, const std::string& input, const RepairResult& result);

void WriteTextReport(std::ostream& out, const std::string& input, const RunFindings& findings);

}  // namespace seqwright::cli
