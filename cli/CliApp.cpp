/*
 * Runs the whole command: it reads the options, repairs each input in turn and gives back the exit
 * status. RunCli parses and hands over to RepairFiles, which lists the inputs, makes their paths
 * absolute and gives them all to one batch before the first repair starts. Each input then takes
 * either the MIDI branch or the general one, where a display and observers gather or print what
 * happens during the repair. The status only ever rises from file to file, so a later success
 * can't hide an earlier failure. Results go to out, errors and progress to err.
 */
#include "CliApp.h"

#include <algorithm>
#include <ostream>

#include "AbsolutePath.h"
#include "CliArguments.h"
#include "DamageReport.h"
#include "FolderWalk.h"
#include "JsonReport.h"
#include "MidiLines.h"
#include "MidiRun.h"
#include "ObserverList.h"
#include "PlayableLines.h"
#include "RepairRun.h"
#include "RunDisplay.h"
#include "TextReport.h"

namespace seqwright::cli {

namespace {

// Notices go to standard output as they happen; the progress line, when
// standard error is a terminal, is redrawn only when the percentage changes.
class ConsoleDisplay final : public RunDisplay {
  public:
    // Both streams are kept by reference and must outlive the display.
    ConsoleDisplay(std::ostream& out, std::ostream& err, bool progress, bool create1Seq,
                   std::string fileName)
        : out_(out),
          err_(err),
          progress_(progress),
          create1Seq_(create1Seq),
          fileName_(std::move(fileName)) {}

    void BusyPointerOn() override {}
    void BusyPointerOff() override {}
    void ShowProgress() override {}
    // Wipes the line only if a percentage is on it; the carriage return goes to its start and the
    // escape sequence erases to its end.
    void CloseProgress() override {
        if (progress_ && !percent_.empty()) err_ << "\r\x1b[K" << std::flush;
        percent_.clear();
    }
    void SetStatusText(std::string_view) override {}
    void RepaintStatusText() override {}
    // percent_ holds the text now on the terminal, so an equal one costs no output. The erase
    // after the text removes the tail of a longer line drawn before.
    void SetPercentText(std::string_view text) override {
        if (!progress_ || text == percent_) return;
        percent_ = text;
        err_ << '\r' << fileName_ << ": " << percent_ << "\x1b[K" << std::flush;
    }
    void RepaintPercentText() override {}
    // The progress line is wiped first, or the notice would run into it on a terminal showing both
    // streams. Forgetting percent_ afterwards makes the next percentage draw again even if it is
    // the same: "40%", a notice, then "40%" draws twice.
    void ShowNotice(std::string_view text) override {
        if (progress_ && !percent_.empty()) err_ << "\r\x1b[K" << std::flush;
        if (collected_ != nullptr) {
            collected_->emplace_back(text);
        } else {
            out_ << text << '\n' << std::flush;
        }
        percent_.clear();
    }
    bool Create1SeqTicked() override { return create1Seq_; }

    // The notices go into the list instead of standard output.
    void CollectNotices(std::vector<std::string>& notices) { collected_ = &notices; }

  private:
    std::ostream& out_;
    std::ostream& err_;
    bool progress_;
    bool create1Seq_;
    std::string fileName_;
    std::string percent_;
    // Null means notices are printed. Otherwise the caller owns the list, which must live as long
    // as notices can arrive.
    std::vector<std::string>* collected_ = nullptr;
};

}  // namespace

int RunCli(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
           bool progressToTerminal) {
    CliOptions options;
    // A value here means the run ends with that status before any file is touched.
    if (const auto exit = ParseArguments(args, options, out, err)) return *exit;
    return RepairFiles(options, out, err, progressToTerminal);
}

namespace {

// How the files of a run came out, for the totals of a --recursive run.
struct Tally {
    // Problems met while listing a folder count as failed too, so the three can add up to more
    // than the number of files.
    int wellFormed = 0;
    int repaired = 0;
    int failed = 0;
};

// The inputs: each FILE as given, and with --recursive the files under each
// one that is a folder.
std::vector<std::string> InputsOf(const CliOptions& options, std::ostream& err, Tally& tally) {
    // Keeps the order given and does not remove duplicates: a file named both directly and through
    // its folder is listed twice.
    if (!options.recursive) return options.files;
    std::vector<std::string> inputs;
    for (const std::string& file : options.files) {
        if (!IsFolder(file)) {
            inputs.push_back(file);
            continue;
        }
        FolderFiles found = FilesUnder(file);
        // A problem does not discard the folder: the files that were found are still repaired.
        for (const std::string& problem : found.problems) {
            err << "seqwright-cli: " << problem << '\n' << std::flush;
            ++tally.failed;
        }
        inputs.insert(inputs.end(), found.files.begin(), found.files.end());
    }
    return inputs;
}

void WriteTotals(std::ostream& out, const Tally& tally, bool json) {
    if (json) {
        out << "{\"kind\":\"totals\",\"well_formed\":" << tally.wellFormed
            << ",\"repaired\":" << tally.repaired << ",\"failed\":" << tally.failed << "}\n";
    } else {
        out << "Totals: " << tally.wellFormed << " well formed, " << tally.repaired
            << " repaired, " << tally.failed << " failed.\n";
    }
    out << std::flush;
}

}  // namespace

// Returns the highest status of any input. A failed file is reported and the loop goes on to the
// next.
int RepairFiles(const CliOptions& options, std::ostream& out, std::ostream& err,
                bool progressToTerminal) {
    Tally tally;
    const std::vector<std::string> files = InputsOf(options, err, tally);
    const bool create1Seq = options.create1Seq;

    // Every input is protected from the outputs of every repair of the
    // batch: a later one must still be read as the user left it.
    std::vector<std::string> inputs;
    // Filled in step with files, so that index i means the same input in both: the absolute path
    // here, the name as typed there.
    for (const auto& file : files) inputs.push_back(AbsolutePath(file));
    RepairBatch batch(inputs);

    // A folder that could not be fully listed fails the run even if every file found comes out
    // well.
    int status = tally.failed > 0 ? report::kFailed : report::kAllKept;
    for (std::size_t i = 0; i < files.size(); ++i) {
        const std::string& file = files[i];
        const DiskInput input{inputs[i], TypedFolder(file, inputs[i]), file};
        // Chosen by the file's name alone, before anything is read.
        if (midifile::IsMidiFileName(file)) {
            const midifile::MidiRunResult result = batch.RepairMidi(input);
            const int fileStatus = report::MidiExitStatus(result);
            status = std::max(status, fileStatus);
            // The conditional picks which counter to raise: a status that is neither kFailed nor
            // kAllKept counts as repaired.
            ++(fileStatus == report::kFailed ? tally.failed
               : fileStatus == report::kAllKept ? tally.wellFormed : tally.repaired);
            // Written before the check for failure, so a failed file has its JSON line as well as
            // its message on err.
            if (options.json) out << report::MidiJsonLine(file, result) << '\n' << std::flush;
            if (!result.ok) {
                err << "seqwright-cli: " << result.error.text << '\n' << std::flush;
                continue;
            }
            if (options.json) continue;
            report::WriteMidiSummary(out, file, result);
            if (options.report) report::WriteMidiReport(out, file, result);
            out << std::flush;
            continue;
        }
        // Made anew for each file, so no percentage or notice list carries over from the one
        // before.
        ConsoleDisplay display(out, err, progressToTerminal, create1Seq, file);
        RepairOptions repair;
        repair.playableCopies = options.playable;
        report::DamageReport damage;
        report::PlayableLines playableLines(out);
        std::vector<RunObserver*> observers;
        // Findings are gathered only when a report or JSON will use them. The playable lines print
        // straight to out, so they are left out under JSON, where they would break up the output.
        if (options.report || options.json) observers.push_back(&damage);
        if (options.playable && !options.json) observers.push_back(&playableLines);
        ObserverList heard(observers);
        repair.observer = heard.OrNull();
        std::vector<std::string> notices;
        if (options.json) display.CollectNotices(notices);
        // Worked on by absolute paths, shown as the user wrote them.
        const RepairResult result = batch.Repair(input, display, repair);
        const int fileStatus = report::ExitStatusOf(result);
        status = std::max(status, fileStatus);
        // Unlike the MIDI branch, success here always counts as repaired, never as well formed.
        ++(result.ok ? tally.repaired : tally.failed);
        if (options.json) {
            // Nothing but the JSON lines on standard output.
            out << report::JsonLine({file, result, fileStatus, notices, damage.Findings()}) << '\n'
                << std::flush;
        } else {
            // Flushed before the error or the summary, and after a failed repair too, so these
            // lines come ahead of the file's outcome.
            playableLines.Flush();
        }
        if (!result.ok) err << "seqwright-cli: " << result.error.text << '\n' << std::flush;
        if (options.json || !result.ok) continue;
        report::WriteSummary(out, file, result);
        out << std::flush;
        if (options.report) report::WriteTextReport(out, file, damage.Findings());
    }
    if (options.recursive) WriteTotals(out, tally, options.json);
    return status;
}

}  // namespace seqwright::cli
