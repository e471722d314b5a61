#pragma once
// A MIDI repair's finding in words, and as the words a program reads.

#include <string>
#include <vector>

#include "MidiFindings.h"

namespace seqwright::report {

// What was found and done, without its offset's hexadecimal: "12 bytes
// after the last chunk at 4000, kept out". files: the repaired files.
std::string FindingText(const midifile::MidiFinding& finding, const std::vector<std::string>& files);

// "bytes_after", "track_length", ...
const char* FindingKey(midifile::MidiDamage kind);
// What was done: "kept_out", "corrected", "added", ...
const char* DoneKey(midifile::MidiDamage kind);

}  // namespace seqwright::report
