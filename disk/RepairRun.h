#pragma once
// One repair of a file: from the input path to the FIXED file and the
// sequence files beside it.

#include <string>

#include "RepairImage.h"

namespace seqwright {

// Loads the file and runs RepairImage on it with its outputs on disk
// (DiskOutputs). The input file is only ever read. A failure before the
// walk touches no file; a failure during it stops the walk and removes the
// incomplete FIXED file.
RepairResult RepairFile(const std::string& inputPath, RunDisplay& display,
                        const RepairOptions& options = {});

}  // namespace seqwright
