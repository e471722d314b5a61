/*
 * Checks the input's size, opens the FIXED output in the sink, then has WalkChunks drive a
 * SequenceTriage over the bytes. Once open, the FIXED output is either committed or, after a
 * failure, discarded; the counts come from the triage in both cases.
 */
#include "RepairImage.h"

#include "ChunkWalk.h"
#include "RunObserver.h"
#include "SequenceTriage.h"

namespace seqwright {

namespace {

std::string Quoted(const std::string& path) { return '"' + path + '"'; }

// Takes the result by value, so a path and counts already set go out with the error.
RepairResult Failed(RepairResult result, RepairError error) {
    result.ok = false;
    result.error = std::move(error);
    return result;
}

// The fault's reason must read on after "is", as it ends both the observer's notice and the error
// text.
RepairResult FixedNotWritten(RepairResult result, const OutputFault& fault,
                             RunObserver* observer) {
    if (observer != nullptr) {
        observer->OnFileSkipped(OutputKind::Fixed, 0, result.fixedPath, "it is " + fault.reason);
    }
    return Failed(result, {fault.code, 0,
                           "The FIXED file " + Quoted(result.fixedPath) + " is " + fault.reason +
                               "; nothing was written."});
}

}  // namespace

RepairError InputTooLarge(const std::string& input) {
    return {ErrorCode::TooLarge, 0,
            Quoted(input) + " is 2 GiB or larger; only smaller files can be repaired."};
}

RepairResult RepairImage(std::span<const std::uint8_t> bytes, const InputNames& names,
                         OutputSink& sink, RunDisplay& display, const RepairOptions& options) {
    RepairResult result;
    result.fixedPath = names.fixed;
    // Exactly 0x7FFFFFFF bytes still pass; one more fails, before the sink is asked for anything.
    if (bytes.size() > kLargestInput) {
        return Failed(result, InputTooLarge(names.input));
    }
    if (bytes.empty()) {
        return Failed(result, {ErrorCode::EmptyInput, 0,
                               Quoted(names.input) + " is empty: there is nothing to repair."});
    }
    RunObserver* const observer = options.observer;
    OutputFault fault;
    const std::optional<OutputId> fixed = sink.Begin(OutputKind::Fixed, names.fixed, fault);
    if (!fixed) {
        // Both returns come before the display is switched on, so there is nothing to switch off.
        if (IsRefusal(fault.code)) return FixedNotWritten(result, fault, observer);
        return Failed(result, OutputError("the FIXED file", names.fixed, fault));
    }

    display.BusyPointerOn();
    display.ShowProgress();
    display.SetStatusText("Ready...");

    SequenceTriage triage(bytes, names, sink, *fixed, display, options);
    WalkChunks(bytes, triage, display, observer);
    // A walk that stopped, or that met the trailer, gets no end-of-image call.
    if (!triage.Stopped() && !triage.TrailerSeen()) triage.EndOfImage();

    RepairError failure = triage.Failure();
    // The commit is tried only after a walk without failure; if it fails, the discard below
    // follows as for a failed walk.
    if (!failure.Failed() && !sink.Commit(*fixed, fault)) {
        failure = OutputError("the FIXED file", names.fixed, fault);
    }
    if (failure.Failed()) {
        // The incomplete FIXED file never had the final name; it goes, so
        // that nothing of it is left to be taken for a repair.
        const std::string left = sink.Discard(*fixed);
        failure.text += left.empty()
                            ? " The repair was stopped and the incomplete FIXED file removed."
                            : " The repair was stopped; the incomplete FIXED file " + Quoted(left) +
                                  " could not be removed.";
    }

    display.BusyPointerOff();
    display.CloseProgress();

    // Filled in before the failure returns, so a failed run still reports what it met.
    result.trackCount = triage.TrackCount();
    result.headerCount = triage.HeaderCount();
    result.droppedCount = triage.DroppedCount();
    result.trailerFound = triage.TrailerSeen();
    if (failure.Failed()) return Failed(result, failure);
    // Told only after the commit succeeded.
    if (observer != nullptr) observer->OnFileWritten(OutputKind::Fixed, 0, result.fixedPath);
    result.ok = true;
    return result;
}

}  // namespace seqwright
