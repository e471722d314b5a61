#pragma once
// What the repair mends itself before the salvage, as edits of the bytes.
// A channel message with a data byte above 127 is left out, one event and
// nothing more: its time goes to the event after it (which gets the status
// byte it ran under, when that lay in the event left out). A track the
// file's end cuts is closed with an End of Track where its last whole event
// ends. The track chunk's length follows.

#include <cstdint>
#include <map>
#include <span>
#include <vector>

#include "Diagnosis.h"
#include "EditedBytes.h"

namespace seqwright::midifile {

// The edits of each track chunk (by its offset), in order, touching no
// other chunk's bytes.
std::map<std::size_t, std::vector<ByteEdit>> OwnEdits(std::span<const std::uint8_t> bytes, const OwnMends& mends);

}  // namespace seqwright::midifile
