#pragma once
// Leaves out the channel messages with a data byte above 127 that the
// diagnosis found, one event each and nothing more: its time goes to the
// event after it (which gets the status byte it ran under, when that lay in
// the event left out), and its track chunk's length, when it held the
// event, shrinks to match.

#include <cstdint>
#include <span>
#include <vector>

#include "Diagnosis.h"
#include "EditedBytes.h"

namespace seqwright::midifile {

// clipped: in order of their offsets, as the diagnosis found them. The
// edits are in order and overlap none of the bytes of other chunks.
std::vector<ByteEdit> LeaveOutClipped(std::span<const std::uint8_t> bytes,
                                      const std::vector<ClippedEvent>& clipped);

}  // namespace seqwright::midifile
