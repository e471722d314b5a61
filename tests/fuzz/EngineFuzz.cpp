// The fuzz target of the whole repair: the walk, its files and every
// sequence's playable copy, checked as RepairChecks.h says.

#include <cstdint>

#include "RepairChecks.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    return seqwright::fuzz::RunRepairChecks(data, size, true);
}
