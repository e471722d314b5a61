#pragma once
// seqwright-cli: repairs each file given, in turn, as the Fix command's loop
// would, and reports on standard output and standard error.

#include <iosfwd>
#include <string>
#include <vector>

#include "CliArguments.h"
#include "ExitStatus.h"
#include "SeqwrightVersion.h"

namespace seqwright::cli {

inline constexpr const char* kVersion = SEQWRIGHT_VERSION;

// Repairs the files of parsed options. progressToTerminal: standard error is
// a terminal, so a progress line may be drawn there.
int RepairFiles(const CliOptions& options, std::ostream& out, std::ostream& err,
                bool progressToTerminal);

// ParseArguments, then RepairFiles. args excludes the program name.
int RunCli(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
           bool progressToTerminal);

}  // namespace seqwright::cli
