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
Protection ClearFixedPath(const std::string& path, const ProtectedFiles& protect) {
    if (const Protection entry = protect.OfEntry(path); entry != Protection::None) return entry;
    MFB::DeleteFileIfExists(path);
    return Protection::None;
}

RepairResult FixedNotWritten(RepairResult result, Protection protection, RunObserver* observer) {
    if (observer != nullptr) {
        observer->OnFileSkipped(OutputKind::Fixed, 0, result.fixedPath,
                                "it is " + WhatItIs(protection));
    }
    return Failed(result, "The FIXED file " + Quoted(result.fixedPath) + " is " +
                              WhatItIs(protection) + "; nothing was written.");
}

}  // namespace

RepairResult RepairFile(const std::string& inputPath, RunDisplay& display,
                        const RepairOptions& options) {
    RepairResult result;
    result.fixedPath = MFB::FixedPathFor(inputPath);

    // The input is loaded before the older FIXED file goes, so that an input
    // that cannot be read leaves every file as it was.
    fs::InputImage loaded;
    fs::FileIdentity input;
    std::string reason;
    constexpr auto kMaxImage = static_cast<std::uint64_t>(std::numeric_limits<std::int32_t>::max());
    switch (fs::LoadWholeFile(inputPath, kMaxImage, loaded, input, reason)) {
        case fs::LoadStatus::Failed:
            return Failed(result, "Could not read " + Quoted(inputPath) + ": " + reason + ".");
        case fs::LoadStatus::TooLarge:
            return Failed(result, Quoted(inputPath) +
                                      " is 2 GiB or larger; only smaller files can be repaired.");
        case fs::LoadStatus::Ok:
            break;
    }
    const std::span<const std::uint8_t> image = loaded.Bytes();
    if (image.empty()) {
        return Failed(result, Quoted(inputPath) + " is empty: there is nothing to repair.");
    }
    const auto imageLength = static_cast<std::int32_t>(image.size());

    // What killed runs left behind goes first, so that a run that fails
    // now leaves no more than it found.
    RemovePartialOutputs(MFB::FolderPart(inputPath), MFB::FileNamePart(result.fixedPath));
    const ProtectedFiles protect(input, options.protectedPaths);
    ObserverList observers(options.observers);
    RunObserver* const observer = observers.OrNull();
    if (const Protection clash = ClearFixedPath(result.fixedPath, protect);
        clash != Protection::None) {
        return FixedNotWritten(result, clash, observer);
    }
    OutputFile fixedFile;
    switch (fixedFile.Open(result.fixedPath, protect)) {
        case OutputFile::OpenStatus::IsProtected:
            return FixedNotWritten(result, fixedFile.Clash(), observer);
        case OutputFile::OpenStatus::Failed:
            return Failed(result, "Could not create the FIXED file " + Quoted(result.fixedPath) +
                                      ": " + fixedFile.Reason() + "." +
                                      OlderFixedFileNote(result.fixedPath));
        case OutputFile::OpenStatus::Ok:
            break;
    }
    fixedFile.CopyRunsFrom(loaded);

    display.BusyPointerOn();
    display.ShowProgress();
    display.SetStatusText("Ready...");

    SequenceTriage triage;
    triage.BeginFile(image, MFB::FolderPart(inputPath), fixedFile, display, protect, options,
                     observer);
    WalkChunks(image, imageLength, triage, display, observer);
    if (!triage.Stopped() && !triage.TrailerSeen()) triage.EndOfImage();

    std::string failure = triage.Failure();
    if (failure.empty() && !fixedFile.Commit()) {
        failure = (fixedFile.MoveFailed()
                       ? "Could not save the FIXED file as " + Quoted(result.fixedPath)
                       : "Could not write the FIXED file " + Quoted(result.fixedPath)) +
                  ": " + fixedFile.Reason() + "." + OlderFixedFileNote(result.fixedPath);
    }
    if (!failure.empty()) {
        // The incomplete FIXED file never had the final name; it goes, so
        // that nothing of it is left to be taken for a repair.
        failure += fixedFile.Discard()
                       ? " The repair was stopped and the incomplete FIXED file removed."
                       : " The repair was stopped; the incomplete FIXED file " +
                             Quoted(fixedFile.PartialPath()) + " could not be removed.";
    }

    display.BusyPointerOff();
    display.CloseProgress();

    result.trackCount = triage.TrackCount();
    result.headerCount = triage.HeaderCount();
    result.droppedCount = triage.DroppedCount();
    result.trailerFound = triage.TrailerSeen();
    if (!failure.empty()) return Failed(result, failure);
    if (observer != nullptr) observer->OnFileWritten(OutputKind::Fixed, 0, result.fixedPath);
    result.ok = true;
    return result;
}

}  // namespace seqwright
