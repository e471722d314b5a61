#include "CliApp.h"

#include <algorithm>
#include <ostream>

#include "RepairRun.h"
#include "RunDisplay.h"
#include "SeqwrightVersion.h"

namespace seqwright::cli {

namespace {

constexpr const char* kUsage =
    "Usage: seqwright-cli [--create-1-seq] FILE...\n"
    "Repairs ASR-X All Sequence files (.mfb). For each FILE it writes\n"
    "\"<name> FIXED.mfb\" beside it, holding every sequence with exactly 17\n"
    "tracks, and saves every other sequence as smf_<number>.mid in the same folder.\n"
    "The input file is only read.\n"
    "\n"
    "  --create-1-seq  also save every sequence as smf_<number>.mid\n"
    "  --help          show this help\n"
    "  --version       show the version\n"
    "\n"
    "Exit status: 0 all sequences kept; 1 a sequence was dropped or no trailer\n"
    "chunk was found; 2 a file could not be repaired or the usage is wrong.\n";

// Notices go to standard output as they happen; the progress line, when
// standard error is a terminal, is redrawn only when the percentage changes.
class ConsoleDisplay final : public RunDisplay {
  public:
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
    void CloseProgress() override {
        if (progress_ && !percent_.empty()) err_ << "\r\x1b[K" << std::flush;
        percent_.clear();
    }
    void SetStatusText(std::string_view) override {}
    void RepaintStatusText() override {}
    void SetPercentText(std::string_view text) override {
        if (!progress_ || text == percent_) return;
        percent_ = text;
        err_ << '\r' << fileName_ << ": " << percent_ << "\x1b[K" << std::flush;
    }
    void RepaintPercentText() override {}
    void ShowNotice(std::string_view text) override {
        if (progress_ && !percent_.empty()) err_ << "\r\x1b[K" << std::flush;
        out_ << text << '\n' << std::flush;
        percent_.clear();
    }
    bool Create1SeqTicked() override { return create1Seq_; }

  private:
    std::ostream& out_;
    std::ostream& err_;
    bool progress_;
    bool create1Seq_;
    std::string fileName_;
    std::string percent_;
};

}  // namespace

int RunCli(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
           bool progressToTerminal) {
    bool create1Seq = false;
    bool optionsEnded = false;
    std::vector<std::string> files;
    for (const auto& arg : args) {
        if (!optionsEnded && arg == "--") {
            optionsEnded = true;
        } else if (!optionsEnded && arg == "--help") {
            out << kUsage;
            return kAllKept;
        } else if (!optionsEnded && arg == "--version") {
            out << "seqwright-cli " SEQWRIGHT_VERSION "\n";
            return kAllKept;
        } else if (!optionsEnded && arg == "--create-1-seq") {
            create1Seq = true;
        } else if (!optionsEnded && arg.size() > 1 && arg[0] == '-') {
            err << "seqwright-cli: unknown option \"" << arg << "\"\n" << kUsage;
            return kFailed;
        } else {
            files.push_back(arg);
        }
    }
    if (files.empty()) {
        err << "seqwright-cli: no file given\n" << kUsage;
        return kFailed;
    }

    int status = kAllKept;
    for (const auto& file : files) {
        ConsoleDisplay display(out, err, progressToTerminal, create1Seq, file);
        const RepairResult result = RepairFile(file, display);
        if (!result.ok) {
            err << "seqwright-cli: " << result.failure << '\n' << std::flush;
            status = std::max<int>(status, kFailed);
            continue;
        }
        out << file << " has been converted to " << result.fixedPath << ".\n"
            << "Track Count: " << result.trackCount << '\n'
            << "Header Count: " << result.headerCount << '\n'
            << std::flush;
        if (result.droppedCount > 0 || !result.trailerFound) {
            status = std::max<int>(status, kSequencesLost);
        }
    }
    return status;
}

}  // namespace seqwright::cli
