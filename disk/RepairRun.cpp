/*
 * Takes an input path through a whole repair: load the file, gather what its outputs must spare,
 * run the repair on the loaded image, then record the files it left. RepairBatch carries two lists
 * from one repair to the next, the inputs and the outputs written so far, and ProtectionFor turns
 * both into the protection for the current input. Remember must therefore run after each repair,
 * or the next one could replace its outputs. A failed load returns before either list is touched.
 */
#include "RepairRun.h"

#include "DiskOutputs.h"
#include "FailureReason.h"
#include "OutputNames.h"
#include "PartialFiles.h"
#include "PathParts.h"

namespace seqwright {

namespace {

RepairError ReadError(const std::string& shownInput, const fs::Failure& failure) {
    using Kind = fs::Failure::Kind;
    if (failure.kind == Kind::TooLarge) return InputTooLarge(shownInput);
    const ErrorCode code =
        failure.kind == Kind::NotOrdinary ? ErrorCode::NotOrdinaryFile : ErrorCode::ReadFailed;
    return {code, failure.systemError, CouldNotText("read", shownInput, ReasonOf(failure))};
}

}  // namespace

RepairBatch::RepairBatch(const std::vector<std::string>& inputs) {
    for (const auto& path : inputs) inputs_.push_back({path, fs::IdentityOfFile(path)});
}

RepairResult RepairBatch::Repair(const DiskInput& input, RunDisplay& display,
                                 const RepairOptions& options) {
    const std::string folder = MFB::FolderPart(input.path);
    // Unset and empty differ: with path "/music/song.mfb", an empty shownFolder shows "song.mfb",
    // while an unset one shows the full path.
    const std::string shownFolder = input.shownFolder.value_or(folder);
    const std::string name = MFB::FileNamePart(input.path);
    const InputNames names{shownFolder + name, shownFolder, shownFolder + FixedPathFor(name)};

    // The input is loaded before the older FIXED file goes, so that an input
    // that cannot be read leaves every file as it was.
    fs::InputImage loaded;
    fs::FileIdentity identity;
    const fs::Failure load = fs::LoadWholeFile(input.path, kLargestInput, loaded, identity);
    if (load.Failed()) {
        RepairResult failed;
        failed.fixedPath = names.fixed;
        failed.error = ReadError(names.input, load);
        return failed;
    }
    const ProtectedFiles protect = ProtectionFor(identity);
    DiskOutputs outputs(loaded, protect, folder, input.shownFolder);
    const RepairResult result = RepairImage(loaded.Bytes(), names, outputs, display, options);
    // Done whatever the result says, so that files committed before a failure are protected too.
    Remember(outputs, input, identity);
    return result;
}

ProtectedFiles RepairBatch::ProtectionFor(const fs::FileIdentity& identity) {
    std::vector<fs::FileIdentity> others;
    for (Input& other : inputs_) {
        // The reference stores a late find back in inputs_, so a known identity is not looked up
        // again.
        if (!other.identity.known) other.identity = fs::IdentityOfFile(other.path);
        others.push_back(other.identity);
    }
    std::vector<EarlierOutput> earlier;
    for (const EarlierOutput& output : written_) {
        // With inputs a, b and a again, the third repair drops the outputs of the first from the
        // list but keeps those of b.
        if (!output.inputFile.SameAs(identity)) earlier.push_back(output);
    }
    return ProtectedFiles(identity, std::move(others), std::move(earlier));
}

void RepairBatch::Remember(const DiskOutputs& outputs, const DiskInput& input,
                           const fs::FileIdentity& identity) {
    // No later repair of the batch may replace what this one left.
    const std::string& owner = input.named.empty() ? input.path : input.named;
    // Entries are only added, so an output since replaced stays listed; Of searches from the
    // newest for that reason.
    for (const auto& file : outputs.Committed()) written_.push_back({file, owner, identity});
}

midifile::MidiRunResult RepairBatch::RepairMidi(const DiskInput& input) {
    const std::string folder = MFB::FolderPart(input.path);
    const std::string shownFolder = input.shownFolder.value_or(folder);
    const std::string name = MFB::FileNamePart(input.path);
    const InputNames names{shownFolder + name, shownFolder, {}};

    fs::InputImage loaded;
    fs::FileIdentity identity;
    const fs::Failure load = fs::LoadWholeFile(input.path, kLargestInput, loaded, identity);
    if (load.Failed()) {
        midifile::MidiRunResult failed;
        failed.error = ReadError(names.input, load);
        return failed;
    }
    // Needed before the cleanup below, which passes over protected files even when their names
    // look like partial ones.
    const ProtectedFiles protect = ProtectionFor(identity);
    // What killed runs left behind goes first, as for an All Sequence file.
    RemovePartialRepairedOutputs(folder, midifile::RepairedName("", name, 1), protect);
    DiskOutputs outputs(loaded, protect, folder, input.shownFolder);
    midifile::MidiRunResult result = midifile::RepairMidiImage(loaded.Bytes(), names, outputs);
    Remember(outputs, input, identity);
    return result;
}

RepairResult RepairFile(const std::string& inputPath, RunDisplay& display,
                        const RepairOptions& options) {
    RepairBatch batch;
    // The batch knows no inputs, so the protection consists of the identity that the load itself
    // reports.
    return batch.Repair({inputPath, std::nullopt, {}}, display, options);
}

}  // namespace seqwright
