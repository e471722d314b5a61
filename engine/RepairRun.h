#pragma once
// One repair: from the input path to the FIXED file and the sequence files.

#include <cstdint>
#include <string>
#include <vector>

#include "RepairOptions.h"
#include "RunDisplay.h"

namespace seqwright {

struct RepairResult {
    bool ok = false;
    std::string fixedPath;
    std::int32_t trackCount = 0;    // track chunks of the last sequence met
    std::int32_t headerCount = 0;   // header chunks met in the file
    std::int32_t droppedCount = 0;  // sequences left out of the FIXED file
    bool trailerFound = false;
    std::string failure;  // plain words (which file, what went wrong) when !ok
    // Every output the run left in place, failed or not: later repairs of
    // the same batch must not replace them (RepairOptions::earlierOutputs).
    std::vector<fs::FileIdentity> outputs;
};

// The input file is only ever read. A failure before the walk touches no
// file; a failure during it stops the walk and removes the incomplete FIXED file.
RepairResult RepairFile(const std::string& inputPath, RunDisplay& display,
                        const RepairOptions& options = {});

}  // namespace seqwright
