#pragma once
// What the page shows of a MIDI file (a name the command line repairs as
// one): the same engine call and the same texts as seqwright-cli's.

#include <cstdint>
#include <span>
#include <string>

#include "OutputSink.h"
#include "PageRepair.h"

namespace seqwright::web {

PageResult RepairMidiForPage(const std::string& name, std::span<const std::uint8_t> bytes,
                             OutputSink& sink);

}  // namespace seqwright::web
