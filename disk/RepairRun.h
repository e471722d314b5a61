#pragma once
// Repairs of files: from an input path to the FIXED file and the sequence
// files beside it.

#include <optional>
#include <string>
#include <vector>

#include "FileSystem.h"
#include "MidiRun.h"
#include "ProtectedFiles.h"
#include "RepairImage.h"

namespace seqwright {

class DiskOutputs;

// An input file, and how the repair shows it and its outputs.
struct DiskInput {
    std::string path;  // the file, as the repair finds it
    // The input's folder as the user wrote it ("" for "song.mfb", "../" for
    // "../song.mfb"), when path is that folder made absolute. Every path the
    // run shows (notices, failures, what observers are told, the result's
    // FIXED path) then begins with it in place of the absolute folder; the
    // files are still found by the absolute paths. Unset: paths are shown as
    // they are used.
    std::optional<std::string> shownFolder;
    // The input as the user named it, for the notices of later repairs of
    // the batch about its outputs; empty: path.
    std::string named;
};

// The repairs of one command, one input after another. No output of any of
// them replaces an input of the command, nor a file that an earlier one of
// them left in place for another input. The same file given again (by
// identity, under any name) is repaired again as if alone: it writes the
// same outputs, and they replace those its earlier repair left.
class RepairBatch {
  public:
    // The inputs are looked up once, here; one that is not there yet is
    // looked up again at each repair until it is found.
    explicit RepairBatch(const std::vector<std::string>& inputs = {});

    // Loads the file and runs RepairImage on it with its outputs on disk
    // (DiskOutputs). The input file is only ever read. A failure before the
    // walk touches no file; a failure during it stops the walk and removes
    // the incomplete FIXED file.
    RepairResult Repair(const DiskInput& input, RunDisplay& display, const RepairOptions& options);
    // The same for a MIDI file: its repaired files beside it, through the
    // same outputs and under the same protection.
    midifile::MidiRunResult RepairMidi(const DiskInput& input);

    // Every file the repairs so far left in place, in order.
    const std::vector<EarlierOutput>& Written() const { return written_; }

  private:
    struct Input {
        std::string path;
        fs::FileIdentity identity;
    };
    // What no output of the repair of that input may replace.
    ProtectedFiles ProtectionFor(const fs::FileIdentity& identity);
    // The outputs it left, for the later repairs.
    void Remember(const DiskOutputs& outputs, const DiskInput& input, const fs::FileIdentity& identity);

    std::vector<Input> inputs_;
    std::vector<EarlierOutput> written_;
};

// One file, in a batch of its own.
RepairResult RepairFile(const std::string& inputPath, RunDisplay& display,
                        const RepairOptions& options = {});

}  // namespace seqwright
