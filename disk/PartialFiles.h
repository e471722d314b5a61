#pragma once
// Outputs are written under a temporary name beside their final one and get
// the final name only when they are whole (see OutputFile), so a run that
// is killed leaves at most such partial files, never a partial output. The
// next run on the same input removes the partial files of its own outputs
// that no run holds, and never an input.

#include <cstddef>
#include <string>
#include <string_view>

#include "ProtectedFiles.h"

namespace seqwright {

// The final name, ".partial-" and a random token: the name says what the
// file is, and two runs at the same time pick different names. Where the
// whole would be longer than the folder's names may be (nameLimit bytes),
// the final name is cut short, never inside a letter: the temporary file
// must fit wherever its output fits.
std::string PartialNameFor(std::string_view finalName, std::size_t nameLimit);
// The same beside a final path, for the limit of its folder.
std::string PartialPathFor(const std::string& finalPath);

// True when name is, in the very form PartialNameFor gives it, a partial
// file of an output that a run on this input writes in its folder: the
// FIXED file (fixedName) or a sequence file or its playable copy
// ("smf_<number>.mid", "smf_<number> playable.mid").
bool IsPartialOutputName(std::string_view name, std::string_view fixedName, std::size_t nameLimit);

// The same for the outputs of a MIDI file's repair: "<name> repaired.mid"
// and "<name> repaired <number>.mid", given the first of them.
bool IsPartialRepairedName(std::string_view name, std::string_view firstRepaired,
                           std::size_t nameLimit);

// Removes every partial file of this input's outputs in the folder that no
// run still holds, passing over every protected file (an input of the
// command may have such a name). Failures are passed over: what remains is
// removed by a later run.
void RemovePartialOutputs(const std::string& folder, std::string_view fixedName,
                          const ProtectedFiles& protect);
// The same for a MIDI file's repair, whose first output is firstRepaired.
void RemovePartialRepairedOutputs(const std::string& folder, std::string_view firstRepaired,
                                  const ProtectedFiles& protect);

}  // namespace seqwright
