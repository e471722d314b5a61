#pragma once
// The command line of seqwright-cli: its options, and the parse that turns
// the arguments into them or into an early exit (help, version, a mistake).

#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

namespace seqwright::cli {

struct CliOptions {
    bool create1Seq = false;
    bool playable = false;
    bool report = false;
    bool json = false;
    bool recursive = false;  // a FILE that is a folder is walked
    std::vector<std::string> files;
    // What the parse printed on standard output in place of any repair
    // ("the help", "the version"); null when it printed nothing.
    const char* printed = nullptr;
};

// args excludes the program name. Returns the exit status when the command
// ends here: after the help or the version (0) or a usage error (2, with the
// reason and the usage on err).
std::optional<int> ParseArguments(const std::vector<std::string>& args, CliOptions& options,
                                  std::ostream& out, std::ostream& err);

}  // namespace seqwright::cli
