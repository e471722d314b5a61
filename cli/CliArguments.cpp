/*
 * Builds a CLI11 parser on each call, lets it fill the caller's CliOptions directly, and turns
 * every way the parse can end into an exit status or an empty optional. An empty optional means
 * the options are ready and the repairs may start. A status means the command is over and its text
 * is already written: help and version to out, a mistake and the short usage to err.
 */
#include "CliArguments.h"

#include <algorithm>
#include <ostream>

#include <CLI/CLI.hpp>

#include "CliApp.h"

namespace seqwright::cli {

namespace {

constexpr const char* kDescription =
    "Repairs ASR-X All Sequence files (.mfb). For each FILE it writes\n"
    "\"<name> FIXED.mfb\" beside it, holding every sequence with exactly 17\n"
    "tracks, and saves every other sequence as smf_<number>.mid in the same folder.\n"
    "A FILE named .mid, .midi, .kar, .smf or .rmi is repaired as a MIDI file:\n"
    "\"<name> repaired.mid\" (.kar for a .kar) beside it, unless it is well formed\n"
    "already.\n"
    "The input file is only read.\n";

// The numbers here restate the exit statuses for the user, so a change to those constants must be
// made in this text too.
constexpr const char* kFooter =
    "Exit status: 0 all sequences kept (a MIDI file well formed); 1 a sequence\n"
    "was dropped or no trailer chunk was found (a MIDI file repaired); 2 a file\n"
    "could not be repaired, an output could not be written or the usage is wrong.";

constexpr const char* kUsage = "Usage: seqwright-cli [OPTIONS] FILE...\n";

// The usage first, then what the command does; options without CLI11's type
// and constraint notes, which say nothing to a musician.
class HelpFormatter final : public CLI::Formatter {
  public:
    // CLI11 prints the description ahead of the usage. To get the reverse order, the usage brings
    // the description along and make_description gives nothing.
    std::string make_usage(const CLI::App*, std::string) const override {
        return std::string(kUsage) + kDescription;
    }
    std::string make_description(const CLI::App*) const override { return ""; }
    std::string make_option_opts(const CLI::Option*) const override { return ""; }
};

// Callers pass err with the reason already streamed into it, so the reason comes out before the
// usage.
std::ostream& ShortUsage(std::ostream& err) {
    return err << kUsage << "Run seqwright-cli --help for the options.\n";
}

// FILE takes every plain argument, so only an option can be left over.
int UnknownOption(const CLI::App& app, std::ostream& err) {
    // May be empty; the message then stands without a name.
    const auto left = app.remaining();
    err << "seqwright-cli: unknown option";
    if (!left.empty()) err << " \"" << left.front() << '"';
    ShortUsage(err << '\n');
    return report::kFailed;
}

}  // namespace

std::optional<int> ParseArguments(const std::vector<std::string>& args, CliOptions& options,
                                  std::ostream& out, std::ostream& err) {
    CLI::App app("", "seqwright-cli");
    app.formatter(std::make_shared<HelpFormatter>());
    app.set_help_flag("--help", "show this help");
    app.footer(kFooter);
    app.set_version_flag("--version", std::string("seqwright-cli ") + kVersion, "show the version");
    app.add_flag("--create-1-seq", options.create1Seq,
                 "also save every sequence as smf_<number>.mid");
    app.add_flag("--playable", options.playable,
                 "beside every smf_<number>.mid, write a well-formed copy\n"
                 "\"smf_<number> playable.mid\" that MIDI programs open");
    auto* report = app.add_flag("--report", options.report,
                                "after each file's summary, report every place of damage\n"
                                "and what became of each sequence");
    auto* json = app.add_flag("--json", options.json,
                              "instead of the text, write one JSON object per file and line");
    // The exclusion works both ways: either order of the two flags ends in ExcludesError below.
    json->excludes(report);
    app.add_flag("-r,--recursive", options.recursive,
                 "repair every .mfb and MIDI file under each FILE that is a folder,\n"
                 "in name order, and end with a line of totals");
    app.add_option("FILE", options.files, "the .mfb and MIDI files to repair")->required();

    // CLI11 takes the arguments last first.
    std::vector<std::string> reversed(args.rbegin(), args.rend());
    // ParseError is the base of the other types caught here, help and version included, so its
    // handler must stay last or it would take them all.
    try {
        app.parse(reversed);
    } catch (const CLI::CallForHelp&) {
        // main hands this to CheckedOutput::Finish along with the status.
        options.printed = "the help";
        out << app.help();
        return report::kAllKept;
    } catch (const CLI::CallForVersion&) {
        options.printed = "the version";
        out << app.version() << '\n';
        return report::kAllKept;
    } catch (const CLI::ExtrasError&) {
        // Reached when a file was given too: "a.mfb --foo" fills FILE and leaves "--foo" over.
        // "--foo" alone fails as a missing FILE first and is told apart in the next handler.
        return UnknownOption(app, err);
    } catch (const CLI::RequiredError&) {
        // CLI11 misses the files before it sees an option it does not know.
        if (!app.remaining().empty()) return UnknownOption(app, err);
        ShortUsage(err << "seqwright-cli: no file given\n");
        return report::kFailed;
    } catch (const CLI::ExcludesError&) {
        ShortUsage(err << "seqwright-cli: --json and --report cannot be used together: the JSON "
                          "holds the report\n");
        return report::kFailed;
    } catch (const CLI::ParseError& error) {
        ShortUsage(err << "seqwright-cli: " << error.what() << '\n');
        return report::kFailed;
    }
    return std::nullopt;
}

}  // namespace seqwright::cli
