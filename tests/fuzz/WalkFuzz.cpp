// The fuzz target of the walk alone: the repair without playable copies,
// so that the chunk walk, the sequence files and the FIXED file are fuzzed
// at the speed of the walk rather than of the salvage.

#include <cstdint>

#include "RepairChecks.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    return seqwright::fuzz::RunRepairChecks(data, size, false);
}
