#include "RepairRun.h"

#include <cstdint>
#include <limits>
#include <span>

#include "ChunkWalk.h"
#include "FileSystem.h"
#include "ObserverList.h"
#include "OutputFile.h"
#include "PartialFiles.h"
#include "PathParts.h"
#include "ProtectedFiles.h"
#include "RunObserver.h"
#include "SequenceTriage.h"
#include "ShownPath.h"

namespace seqwright {

namespace {

std::string Quoted(const std::string& path) { return '"' + path + '"'; }

// An older FIXED file that could not be removed at the start is still at the
// FIXED path when the new one cannot take its place: the user must not take
// it for this repair.
std::string OlderFixedFileNote(const std::string& fixedPath) {
    return fs::IsOrdinaryFile(fixedPath) ? " The older FIXED file there could not be removed; it "
                                           "is not the result of this repair."
                                         : "";
}

RepairResult Failed(RepairResult result, std::string failure) {
    result.ok = false;
    result.failure = std::move(failure);
    return result;
}

// The older FIXED file goes, unless that name is a protected file (a second
// name of it): then neither its mode nor its bytes may change. What still
// stands there afterwards is checked again when the new one is opened.
Clash ClearFixedPath(const std::string& path, const ProtectedFiles& protect) {
    if (Clash entry = protect.OfEntry(path); entry.Any()) return entry;
    MFB::DeleteFileIfExists(path);
    return {};
}

RepairResult FixedNotWritten(RepairResult result, const std::string& shownPath, const Clash& clash,
                             RunObserver* observer) {
    if (observer != nullptr) {
        observer->OnFileSkipped(OutputKind::Fixed, 0, shownPath, "it is " + WhatItIs(clash));
    }
    return Failed(result, "The FIXED file " + Quoted(shownPath) + " is " + WhatItIs(clash) +
                              "; nothing was written.");
}

}  // namespace

RepairResult RepairFile(const std::string& inputPath, RunDisplay& display,
                        const RepairOptions& options) {
    RepairResult result;
    result.fixedPath = MFB::FixedPathFor(inputPath);
    const std::string folder = MFB::FolderPart(inputPath);
    const auto shown = [&](const std::string& path) {
        return Quoted(ShownPath(path, folder, options.shownFolder));
    };

    // The input is loaded before the older FIXED file goes, so that an input
    // that cannot be read leaves every file as it was.
    fs::InputImage loaded;
    fs::FileIdentity input;
    std::string reason;
    constexpr auto kMaxImage = static_cast<std::uint64_t>(std::numeric_limits<std::int32_t>::max());
    switch (fs::LoadWholeFile(inputPath, kMaxImage, loaded, input, reason)) {
        case fs::LoadStatus::Failed:
            return Failed(result, "Could not read " + shown(inputPath) + ": " + reason + ".");
        case fs::LoadStatus::TooLarge:
            return Failed(result, shown(inputPath) +
                                      " is 2 GiB or larger; only smaller files can be repaired.");
        case fs::LoadStatus::Ok:
            break;
    }
    const std::span<const std::uint8_t> image = loaded.Bytes();
    if (image.empty()) {
        return Failed(result, shown(inputPath) + " is empty: there is nothing to repair.");
    }
    const auto imageLength = static_cast<std::int32_t>(image.size());

    const ProtectedFiles protect(input, options.protectedPaths, options.earlierOutputs);
    // What killed runs left behind goes first, so that a run that fails
    // now leaves no more than it found.
    RemovePartialOutputs(folder, MFB::FileNamePart(result.fixedPath), protect);
    ObserverList observers(options.observers);
    RunObserver* const observer = observers.OrNull();
    const std::string shownFixed = ShownPath(result.fixedPath, folder, options.shownFolder);
    if (const Clash clash = ClearFixedPath(result.fixedPath, protect); clash.Any()) {
        return FixedNotWritten(result, shownFixed, clash, observer);
    }
    OutputFile fixedFile;
    switch (fixedFile.Open(result.fixedPath, protect)) {
        case OutputFile::OpenStatus::IsProtected:
            return FixedNotWritten(result, shownFixed, fixedFile.Clash(), observer);
        case OutputFile::OpenStatus::Failed:
            return Failed(result, "Could not create the FIXED file " + Quoted(shownFixed) + ": " +
                                      fixedFile.Reason() + "." +
                                      OlderFixedFileNote(result.fixedPath));
        case OutputFile::OpenStatus::Ok:
            break;
    }
    fixedFile.CopyRunsFrom(loaded);

    display.BusyPointerOn();
    display.ShowProgress();
    display.SetStatusText("Ready...");

    SequenceTriage triage;
    triage.BeginFile(image, folder, fixedFile, display, protect, options, observer);
    WalkChunks(image, imageLength, triage, display, observer);
    if (!triage.Stopped() && !triage.TrailerSeen()) triage.EndOfImage();

    std::string failure = triage.Failure();
    if (failure.empty() && !fixedFile.Commit()) {
        failure =
            (fixedFile.MoveFailed() ? "Could not save the FIXED file as " + Quoted(shownFixed)
                                    : "Could not write the FIXED file " + Quoted(shownFixed)) +
            ": " + fixedFile.Reason() + "." + OlderFixedFileNote(result.fixedPath);
    }
    if (!failure.empty()) {
        // The incomplete FIXED file never had the final name; it goes, so
        // that nothing of it is left to be taken for a repair.
        failure += fixedFile.Discard()
                       ? " The repair was stopped and the incomplete FIXED file removed."
                       : " The repair was stopped; the incomplete FIXED file " +
                             shown(fixedFile.PartialPath()) + " could not be removed.";
    }

    display.BusyPointerOff();
    display.CloseProgress();

    result.trackCount = triage.TrackCount();
    result.headerCount = triage.HeaderCount();
    result.droppedCount = triage.DroppedCount();
    result.trailerFound = triage.TrailerSeen();
    result.outputs = triage.Written();
    if (!failure.empty()) return Failed(result, failure);
    result.outputs.push_back(fixedFile.Identity());
    if (observer != nullptr) observer->OnFileWritten(OutputKind::Fixed, 0, shownFixed);
    result.ok = true;
    return result;
}

}  // namespace seqwright
