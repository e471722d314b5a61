#pragma once
// What a front end may ask of a repair beyond what the Windows program does.
// The defaults are the Windows program's run.

#include <optional>
#include <string>
#include <vector>

#include "FileSystem.h"

namespace seqwright {

class RunObserver;

// A file that an earlier repair of the same batch left in place.
struct EarlierOutput {
    fs::FileIdentity identity;
    std::string input;  // the input it was written for, as the user named it
};

struct RepairOptions {
    // Beside every sequence file, a well-formed copy that MIDI programs open.
    bool playableCopies = false;
    // Told of every chunk, place of damage, sequence and file, in this order.
    std::vector<RunObserver*> observers;
    // Other inputs of the same batch: no output may replace them.
    std::vector<std::string> protectedPaths;
    // What earlier repairs of the same batch wrote (RepairResult::outputs):
    // no output may replace it either.
    std::vector<EarlierOutput> earlierOutputs;
    // The input's folder as the user wrote it ("" for "song.mfb", "../" for
    // "../song.mfb"), when the input path given is that folder made
    // absolute. Every path the run shows (notices, failures, what observers
    // are told) then begins with it in place of the absolute folder; the
    // files are still found by the absolute paths. Unset: paths are shown as
    // they are used.
    std::optional<std::string> shownFolder;
};

}  // namespace seqwright
