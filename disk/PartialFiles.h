#pragma once
// Outputs are written under a temporary name beside their final one and get
// the final name only when they are whole (see OutputFile), so a run that
// is killed leaves at most such partial files, never a partial output. The
// next run on the same input removes the partial files that no run holds.

#include <string>
#include <string_view>

namespace seqwright {

// The final path, ".partial-" and a random token: the name says what the
// file is, and two runs at the same time pick different names.
std::string PartialPathFor(const std::string& finalPath);

// True when name is a partial file of an output that a run on this input
// writes in its folder: the FIXED file (fixedName) or a sequence file or
// its playable copy ("smf_..." ".mid").
bool IsPartialOutputName(std::string_view name, std::string_view fixedName);

// Removes every partial output file in the folder that no run still holds.
// Failures are passed over: what remains is removed by a later run.
void RemovePartialOutputs(const std::string& folder, std::string_view fixedName);

}  // namespace seqwright
