#pragma once
// seqwright-cli: repairs each file given, in turn, as the Fix command's loop
// would, and reports on standard output and standard error.

#include <iosfwd>
#include <string>
#include <vector>

#include "ExitStatus.h"
#include "SeqwrightVersion.h"

namespace seqwright::cli {

inline constexpr const char* kVersion = SEQWRIGHT_VERSION;

// args excludes the program name. progressToTerminal: standard error is a
// terminal, so a progress line may be drawn there.
int RunCli(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
           bool progressToTerminal);

}  // namespace seqwright::cli
