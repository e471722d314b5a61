#pragma once
// The repair on bytes: walks the input's bytes, settles every sequence and
// hands every output to the sink. No file, no folder: a front end that holds
// the input in memory runs exactly this, and RepairFile runs it on a file.

#include <cstdint>
#include <span>
#include <string>

#include "OutputNames.h"
#include "OutputSink.h"
#include "RepairError.h"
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
    // When !ok: its code, and plain words (which file, what went wrong).
    RepairError error;
};

// The largest input: offsets are 32-bit.
inline constexpr std::uint64_t kLargestInput = 0x7FFFFFFF;

// "<input>" is 2 GiB or larger: the failure of an input above kLargestInput.
RepairError InputTooLarge(const std::string& input);

// A failure before the walk writes nothing; a failure during it stops the
// walk and discards the FIXED file. The bytes must stay as they are until
// the outputs are committed (the run's end).
RepairResult RepairImage(std::span<const std::uint8_t> bytes, const InputNames& names,
                         OutputSink& sink, RunDisplay& display, const RepairOptions& options);

}  // namespace seqwright
