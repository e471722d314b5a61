// The fuzz target of the MIDI repair: on any bytes, every repaired file is
// one the strict reader takes (its tracks, then chunks of other kinds kept
// as they stood), and is itself found well formed; a file found well formed
// is one the strict reader takes as it stands.

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "FuzzCheck.h"
#include "MidiRepair.h"
#include "StrictMidiReader.h"

namespace {

using seqwright::fuzz::Check;
using seqwright::midifile::MidiVerdict;

std::uint32_t Read32(std::span<const std::uint8_t> bytes, std::size_t at) {
    return std::uint32_t{bytes[at]} << 24 | std::uint32_t{bytes[at + 1]} << 16 |
           std::uint32_t{bytes[at + 2]} << 8 | bytes[at + 3];
}

// The header and the tracks it counts, when the chunks after them lead
// exactly to the end; else all the bytes.
std::span<const std::uint8_t> TracksPart(std::span<const std::uint8_t> bytes) {
    if (bytes.size() < 14) return bytes;
    const std::size_t tracks = std::size_t{bytes[10]} << 8 | bytes[11];
    std::uint64_t at = 8 + std::uint64_t{Read32(bytes, 4)};
    for (std::size_t t = 0; t < tracks && at + 8 <= bytes.size(); ++t) {
        at += 8 + std::uint64_t{Read32(bytes, static_cast<std::size_t>(at + 4))};
    }
    if (at > bytes.size()) return bytes;
    const auto end = static_cast<std::size_t>(at);
    while (at + 8 <= bytes.size()) at += 8 + std::uint64_t{Read32(bytes, static_cast<std::size_t>(at + 4))};
    return at == bytes.size() ? bytes.first(end) : bytes;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::span<const std::uint8_t> input(data, size);
    const seqwright::midifile::MidiRepair repair = seqwright::midifile::RepairMidi(input);
    if (repair.verdict == MidiVerdict::WellFormed) {
        Check(seqwright::test::ReadStrictly(TracksPart(input)).empty(), "a file found well formed is not");
    }
    Check((repair.verdict == MidiVerdict::Repaired) == !repair.outputs.empty(), "outputs only when repaired");
    for (const auto& output : repair.outputs) {
        const std::string fault = seqwright::test::ReadStrictly(TracksPart(output.bytes));
        Check(fault.empty(), [&fault] { return "a repaired file is not well formed: " + fault; });
        Check(seqwright::midifile::RepairMidi(output.bytes).verdict == MidiVerdict::WellFormed,
              "a repaired file is not found well formed");
    }
    return 0;
}
