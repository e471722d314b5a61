#pragma once
// What a front end may ask of a repair beyond what the Windows program does.
// The defaults are the Windows program's run.

namespace seqwright {

class RunObserver;

struct RepairOptions {
    // Beside every sequence file, a well-formed copy that MIDI programs open.
    bool playableCopies = false;
    // Told of every chunk, place of damage, sequence and file, in this
    // order; none makes a plain run make no calls at all.
    RunObserver* observer = nullptr;
};

}  // namespace seqwright
