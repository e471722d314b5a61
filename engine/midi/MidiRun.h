#pragma once
// The repair of a MIDI file on bytes, its outputs handed to a sink: "<name>
// repaired.mid" (".kar" for a karaoke file) beside the input, and "<name> repaired 2.mid" on for the
// further sequences of a file that holds several. A well-formed file gets
// none. RepairBatch runs it on a file; the page on the bytes it holds.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "MidiFindings.h"
#include "OutputNames.h"
#include "OutputSink.h"
#include "RepairError.h"

namespace seqwright::midifile {

// Whether a file of that name is repaired as a MIDI file: .mid, .midi, .kar,
// .smf or .rmi, in any case.
bool IsMidiFileName(std::string_view path);

// "<folder><name without its extension> repaired.mid"; number 2 on:
// "... repaired <number>.mid". A karaoke file's (.kar) end in ".kar".
std::string RepairedName(std::string_view folder, std::string_view fileName, std::int32_t number);

struct MidiRunResult {
    bool ok = false;
    RepairError error;          // when !ok
    std::int64_t fileLength = 0;
    MidiRepair repair;
    std::vector<std::string> files;  // every output written, in order, as named
};

// names.input and names.folder as the texts show them.
MidiRunResult RepairMidiImage(std::span<const std::uint8_t> bytes, const InputNames& names,
                              OutputSink& sink);

}  // namespace seqwright::midifile
