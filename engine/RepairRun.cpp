#include "RepairRun.h"

#include <cstdint>
#include <limits>
#include <span>

#include "ChunkWalk.h"
#include "FileSystem.h"
#include "ObserverList.h"
#include "OutputFile.h"
#include "PathParts.h"
#include "RunObserver.h"
#include "SequenceTriage.h"

namespace seqwright {

namespace {

std::string Quoted(const std::string& path) { return '"' + path + '"'; }

RepairResult Failed(RepairResult result, std::string failure) {
    result.ok = false;
    result.failure = std::move(failure);
    return result;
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

    MFB::DeleteFileIfExists(result.fixedPath);
    OutputFile fixedFile;
    switch (fixedFile.Open(result.fixedPath, input)) {
        case fs::NativeFile::OpenStatus::IsProtected:
            return Failed(result, "The FIXED file " + Quoted(result.fixedPath) +
                                      " is the input file itself; nothing was written.");
        case fs::NativeFile::OpenStatus::Failed:
            return Failed(result, "Could not create the FIXED file " + Quoted(result.fixedPath) +
                                      ": " + fixedFile.Reason() + ".");
        case fs::NativeFile::OpenStatus::Ok:
            break;
    }
    fixedFile.CopyRunsFrom(loaded);

    display.BusyPointerOn();
    display.ShowProgress();
    display.SetStatusText("Ready...");

    SequenceTriage triage;
    ObserverList observers(options.observers);
    RunObserver* const observer = observers.OrNull();
    triage.BeginFile(image, MFB::FolderPart(inputPath), fixedFile, display, input, options,
                     observer);
    WalkChunks(image, imageLength, triage, display, observer);
    if (!triage.Stopped() && !triage.TrailerSeen()) triage.EndOfImage();

    std::string failure = triage.Failure();
    if (!fixedFile.Close() && failure.empty()) {
        failure = "Could not write the FIXED file " + Quoted(result.fixedPath) + ": " +
                  fixedFile.Reason() + ".";
    }
    if (!failure.empty()) {
        // Half a FIXED file could later pass for a repaired one.
        failure += fs::RemoveFile(result.fixedPath)
                       ? " The repair was stopped and the incomplete FIXED file removed."
                       : " The repair was stopped; the incomplete FIXED file " +
                             Quoted(result.fixedPath) + " could not be removed.";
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
