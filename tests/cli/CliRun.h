#pragma once
// One run of the command line in the test's own process, its two streams
// caught as text.

#include <sstream>
#include <string>
#include <vector>

#include "CliApp.h"

namespace seqwright::test {

struct CliRun {
    int status;
    std::string out;
    std::string err;
};

inline CliRun RunCliWith(const std::vector<std::string>& args) {
    std::ostringstream out, err;
    const int status = cli::RunCli(args, out, err, false);
    return {status, out.str(), err.str()};
}

}  // namespace seqwright::test
