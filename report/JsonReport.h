#pragma once
// The JSON line of one input file: what the repair did, every notice, every
// place of damage, every sequence and its files, the trailer chunk.

#include <string>
#include <vector>

#include "DamageReport.h"
#include "RepairImage.h"

namespace seqwright::report {

struct FileOutcome {
    const std::string& input;
    const RepairResult& result;
    int exitStatus;  // as the command's rule gives for this file alone
    const std::vector<std::string>& notices;
    const RunFindings& findings;
};

// One JSON object on one line, without the line break. Every text is UTF-8;
// bytes of a path that are not are written as "\xNN".
std::string JsonLine(const FileOutcome& outcome);

}  // namespace seqwright::report
