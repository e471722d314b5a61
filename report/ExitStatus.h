#pragma once
// The command's exit status, and the rule that gives one file's: the JSON
// line and the page give the same figure as the command line.

#include "RepairImage.h"

namespace seqwright::report {

enum ExitStatus : int {
    kAllKept = 0,        // every file repaired, every sequence kept
    kSequencesLost = 1,  // a sequence was dropped, or no trailer chunk was found
    kFailed = 2,         // a file could not be repaired, or the usage is wrong
};

inline int ExitStatusOf(const RepairResult& result) {
    if (!result.ok) return kFailed;
    return result.droppedCount > 0 || !result.trailerFound ? kSequencesLost : kAllKept;
}

}  // namespace seqwright::report
