/*
 * Turns the bytes of one MIDI file into named outputs in a sink, or into an error text for the
 * user. The size check comes first, then the repair, whose verdict decides whether writing starts
 * at all. Each rebuilt sequence then goes through begin, write and commit before the next one
 * starts, and the first failure ends the run. The diagnosis stays in the result whatever the
 * verdict, so a caller can report on it even where nothing was written.
 */
#include "MidiRun.h"

#include <algorithm>
#include <array>
#include <cctype>

#include "MidiRepair.h"
#include "PathParts.h"
#include "RepairImage.h"

namespace seqwright::midifile {

namespace {

std::string Quoted(const std::string& path) { return '"' + path + '"'; }

// The result keeps its dot and is a view into the argument, so it must not outlive it. A name
// whose only dot comes first, such as ".mid", counts as having no extension.
std::string_view Extension(std::string_view name) {
    const std::size_t dot = name.rfind('.');
    return dot == std::string_view::npos || dot == 0 ? std::string_view() : name.substr(dot);
}

}  // namespace

bool IsMidiFileName(std::string_view path) {
    std::string extension(Extension(MFB::FileNamePart(path)));
    for (char& c : extension) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    constexpr std::array<std::string_view, 5> kExtensions = {".mid", ".midi", ".kar", ".smf", ".rmi"};
    return std::find(kExtensions.begin(), kExtensions.end(), extension) != kExtensions.end();
}

// The folder is put in front as it stands, so it must already end in its separator. With
// "song.rmi", number 1 gives "song repaired.mid"; with "song.kar", number 2 gives "song repaired
// 2.kar".
std::string RepairedName(std::string_view folder, std::string_view fileName, std::int32_t number) {
    const std::string_view extension = Extension(fileName);
    std::string name(folder);
    name.append(fileName.substr(0, fileName.size() - extension.size())).append(" repaired");
    if (number > 1) name.append(" ").append(std::to_string(number));
    // A karaoke file stays one: players show its words by that extension.
    return name.append(EndsWithNoCase(extension, ".kar") ? ".kar" : ".mid");
}

MidiRunResult RepairMidiImage(std::span<const std::uint8_t> bytes, const InputNames& names,
                              OutputSink& sink) {
    MidiRunResult result;
    result.fileLength = static_cast<std::int64_t>(bytes.size());
    // Must precede the repair, which takes only inputs below 2 GiB.
    if (bytes.size() > kLargestInput) {
        result.error = InputTooLarge(names.input);
        return result;
    }
    result.repair = RepairMidi(bytes);
    const MidiRepair& repair = result.repair;
    switch (repair.verdict) {
        case MidiVerdict::NotMidi:
            result.error = {ErrorCode::NotMidi, 0,
                            Quoted(names.input) + " is not a MIDI file: " + repair.why +
                                ". Nothing was written."};
            return result;
        case MidiVerdict::NotRepairable:
            result.error = {ErrorCode::NotRepairable, 0,
                            Quoted(names.input) + " cannot be repaired: " + repair.why +
                                ". Nothing was written."};
            return result;
        case MidiVerdict::WellFormed:
            result.ok = true;
            return result;
        case MidiVerdict::Repaired:
            break;
    }
    const std::string fileName = MFB::FileNamePart(names.input);
    for (std::size_t i = 0; i < repair.outputs.size(); ++i) {
        const std::string name =
            RepairedName(names.folder, fileName, static_cast<std::int32_t>(i + 1));
        OutputFault fault;
        const std::optional<OutputId> file = sink.Begin(OutputKind::Playable, name, fault);
        // Without an id there is no output to discard here, unlike a failure further down.
        if (!file) {
            result.error = IsRefusal(fault.code)
                               ? RepairError{fault.code, 0,
                                             "The repaired file " + Quoted(name) + " is " +
                                                 fault.reason + "; it was not written."}
                               : OutputError("the repaired file", name, fault);
            return result;
        }
        // Commit runs only after a successful write; failure of either discards this output.
        if (!sink.Write(*file, repair.outputs[i].bytes, fault) || !sink.Commit(*file, fault)) {
            result.error = OutputError("the repaired file", name, fault);
            sink.Discard(*file);
            return result;
        }
        // Listed only once committed, so after a later failure the result still names the outputs
        // that were finished.
        result.files.push_back(name);
    }
    result.ok = true;
    return result;
}

}  // namespace seqwright::midifile
