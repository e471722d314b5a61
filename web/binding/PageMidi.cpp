/*
 * Repairs the bytes as a MIDI file, sending the outputs to the caller's sink, and turns the result
 * into the page's texts. The outputs member of the result stays empty here, so a caller that wants
 * the files in it must take them from its own sink.
 */
#include "PageMidi.h"

#include <sstream>

#include "MidiLines.h"
#include "MidiRun.h"
#include "PageLines.h"

namespace seqwright::web {

PageResult RepairMidiForPage(const std::string& name, std::span<const std::uint8_t> bytes,
                             OutputSink& sink) {
    const midifile::MidiRunResult result = midifile::RepairMidiImage(bytes, NamesBeside(name), sink);
    PageResult page;
    page.kind = "midi";
    page.ok = result.ok;
    if (result.ok) {
        std::ostringstream summary;
        report::WriteMidiSummary(summary, name, result);
        page.lines = LinesOf(summary.str());
        std::ostringstream report;
        report::WriteMidiReport(report, name, result);
        page.reportLines = LinesOf(report.str());
        page.sound = result.repair.verdict == midifile::MidiVerdict::WellFormed;
        // The first repaired file is the result, as the FIXED file is of an All Sequence file.
        if (!result.files.empty()) page.fixedName = result.files.front();
    } else {
        page.failure = result.error.text;
        page.failureCode = std::string(ErrorCodeWord(result.error.code));
    }
    // Built after both branches, so a failed repair has its JSON line too, though no summary or
    // report lines.
    page.reportJson = report::MidiJsonLine(name, result) + '\n';
    return page;
}

}  // namespace seqwright::web
