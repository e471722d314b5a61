#pragma once
// What the command line (and the page) tells of a MIDI file's repair: the
// summary line, the report and the JSON line, from the findings of the run.

#include <iosfwd>
#include <string>

#include "MidiRun.h"

namespace seqwright::report {

// 0 well formed, 1 repaired, 2 not repaired.
int MidiExitStatus(const midifile::MidiRunResult& result);

// "song.mid is well formed: nothing to repair." or "song.mid has been
// repaired as "song repaired.mid": ..." with every place of damage.
void WriteMidiSummary(std::ostream& out, const std::string& input,
                      const midifile::MidiRunResult& result);

// Every place of damage with its offset in decimal and hexadecimal, then
// what each repaired file holds, track by track.
void WriteMidiReport(std::ostream& out, const std::string& input,
                     const midifile::MidiRunResult& result);

// One JSON object on one line, without the line break.
std::string MidiJsonLine(const std::string& input, const midifile::MidiRunResult& result);

}  // namespace seqwright::report
