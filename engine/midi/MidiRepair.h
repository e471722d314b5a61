#pragma once
// The repair of a plain MIDI file (.mid, .kar, .rmi): says whether a strict
// reader reads it as it stands, and where it does not, what was wrong place
// by place, and rebuilds each of its sequences as a well-formed Standard
// MIDI File with the decoder of the playable copies. Pure: no file, no
// display.

#include <cstdint>
#include <span>

#include "MidiFindings.h"

namespace seqwright::midifile {

// bytes: fewer than 2 GiB.
MidiRepair RepairMidi(std::span<const std::uint8_t> bytes);

}  // namespace seqwright::midifile
