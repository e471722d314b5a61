/*
 * Runs one repair and gathers what the page shows of it. The overload with a sink does the work: a
 * MIDI name is handed on at once, while for other names a display and observers collect notices
 * and findings during the run, and the texts are made from them afterwards. The overload without a
 * sink wraps it with a sink in memory and moves the outputs into the result.
 */
#include "PageRepair.h"

#include <algorithm>
#include <charconv>
#include <sstream>

#include "DamageReport.h"
#include "ExitStatus.h"
#include "JsonReport.h"
#include "MidiRun.h"
#include "ObserverList.h"
#include "OutputNames.h"
#include "PageLines.h"
#include "PageMidi.h"
#include "PlayableLines.h"
#include "RepairImage.h"
#include "SilentDisplay.h"
#include "TextReport.h"

namespace seqwright::web {

namespace {

// The command line's display, without a console: notices go to the text
// (and the list the JSON line needs), the percentage to the page.
class PageDisplay final : public SilentDisplay {
  public:
    PageDisplay(std::ostream& out, bool create1Seq, const std::function<void(int)>& onPercent)
        : out_(out), create1Seq_(create1Seq), onPercent_(onPercent) {}

    // Parsing stops at the first character that is no digit, so "42%" gives 42; a text that
    // doesn't start with a number is ignored. A repeated value is dropped, and since last_ starts
    // at -1, a first 0 still reaches the page.
    void SetPercentText(std::string_view text) override {
        int percent = 0;
        if (std::from_chars(text.data(), text.data() + text.size(), percent).ec != std::errc()) {
            return;
        }
        if (percent == last_) return;
        last_ = percent;
        if (onPercent_) onPercent_(percent);
    }
    void ShowNotice(std::string_view text) override {
        out_ << text << '\n';
        notices_.emplace_back(text);
    }
    bool Create1SeqTicked() override { return create1Seq_; }

    const std::vector<std::string>& Notices() const { return notices_; }

  private:
    std::ostream& out_;
    bool create1Seq_;
    // Held by reference, so the caller's function must outlive the display.
    const std::function<void(int)>& onPercent_;
    int last_ = -1;
    std::vector<std::string> notices_;
};

}  // namespace

PageResult RepairForPage(const std::string& name, std::span<const std::uint8_t> bytes,
                         const PageOptions& options, const std::function<void(int)>& onPercent,
                         OutputSink& sink) {
    // The command line's rule, by the name alone.
    if (midifile::IsMidiFileName(name)) return RepairMidiForPage(name, bytes, sink);
    std::ostringstream out;
    PageDisplay display(out, options.create1Seq, onPercent);
    report::DamageReport damage;
    report::PlayableLines playableLines(out);
    std::vector<RunObserver*> observers{&damage};
    if (options.playable) observers.push_back(&playableLines);
    ObserverList heard(observers);
    RepairOptions repair;
    repair.playableCopies = options.playable;
    repair.observer = heard.OrNull();

    const RepairResult result = RepairImage(bytes, NamesBeside(name), sink, display, repair);
    // Must come before the summary: both write to the same stream, and the order of writing is the
    // order of page.lines.
    playableLines.Flush();

    PageResult page;
    page.ok = result.ok;
    if (result.ok) {
        report::WriteSummary(out, name, result);
        std::ostringstream report;
        report::WriteTextReport(report, name, damage.Findings());
        page.reportLines = LinesOf(report.str());
        page.sound = report::NothingToReport(damage.Findings());
        page.findingTexts = report::TextsOf(damage.Findings());
    } else {
        page.failure = result.error.text;
        page.failureCode = std::string(ErrorCodeWord(result.error.code));
    }
    // Split only now, when the stream is complete; after a failure it still holds the notices
    // given before it.
    page.lines = LinesOf(out.str());
    page.reportJson = report::JsonLine({name, result, report::ExitStatusOf(result), display.Notices(),
                                     damage.Findings()}) +
                      '\n';
    page.fixedName = result.fixedPath;
    return page;
}

PageResult RepairForPage(const std::string& name, std::span<const std::uint8_t> bytes,
                         const PageOptions& options, const std::function<void(int)>& onPercent) {
    MemoryOutputs sink;
    PageResult page = RepairForPage(name, bytes, options, onPercent, sink);
    page.outputs = sink.TakeOutputs();
    // Brings the output named fixedName to the front and keeps the others in order: a, FIXED, b
    // becomes FIXED, a, b. With no match the order stays as committed.
    std::stable_partition(page.outputs.begin(), page.outputs.end(), [&](const MemoryOutput& output) {
        return output.name == page.fixedName;
    });
    return page;
}

}  // namespace seqwright::web
