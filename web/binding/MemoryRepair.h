#pragma once
// One repair held wholly in memory: the input's bytes under a bare name in,
// every output's name and bytes out, nothing of any disk touched.

#include <cstdint>
#include <string>
#include <vector>

#include "RepairOptions.h"
#include "RepairRun.h"
#include "RunDisplay.h"

namespace seqwright::web {

struct NamedBytes {
    std::string name;
    std::vector<std::uint8_t> bytes;
};

struct MemoryRun {
    RepairResult result;
    std::vector<NamedBytes> outputs;  // every output that was committed, in that order
};

// The name has no folder, so every name the run gives (notices, result,
// outputs) is bare as well.
MemoryRun RepairInMemory(const std::string& name, std::vector<std::uint8_t> bytes,
                         RunDisplay& display, RepairOptions options);

}  // namespace seqwright::web
