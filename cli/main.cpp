// Entry point of seqwright-cli.

#include <iostream>
#include <string>
#include <vector>

#include "CheckedOutput.h"
#include "CliApp.h"

#ifdef _WIN32
#include "WindowsConsole.h"
#else
#include <csignal>

#include <unistd.h>
#endif

#ifdef _WIN32
// Wide entry point: arguments arrive as UTF-16 whatever the code page.
int wmain(int argc, wchar_t** argv) {
    const std::vector<std::string> args = seqwright::cli::Utf8Arguments(argc, argv);
    seqwright::cli::PrepareConsole();
    seqwright::cli::CheckedOutput out(1);
    seqwright::cli::CliOptions options;
    if (const auto exit = seqwright::cli::ParseArguments(args, options, out.Stream(), std::cerr)) {
        return out.Finish(*exit, std::cerr, options.printed);
    }
    const int status = seqwright::cli::RepairFiles(options, out.Stream(), std::cerr,
                                                   seqwright::cli::StandardErrorIsTerminal());
    return out.Finish(status, std::cerr);
}
#else
int main(int argc, char** argv) {
    // A reader that goes away (| head) must not end a repair half-way: the
    // write fails with EPIPE instead, and the repairs go on.
    std::signal(SIGPIPE, SIG_IGN);
    const bool outputClosed = seqwright::cli::OpenClosedStandardDescriptors();
    const std::vector<std::string> args(argv + 1, argv + argc);
    seqwright::cli::CheckedOutput out(STDOUT_FILENO, outputClosed);
    seqwright::cli::CliOptions options;
    if (const auto exit = seqwright::cli::ParseArguments(args, options, out.Stream(), std::cerr)) {
        return out.Finish(*exit, std::cerr, options.printed);
    }
    const int status =
        seqwright::cli::RepairFiles(options, out.Stream(), std::cerr, ::isatty(STDERR_FILENO) == 1);
    return out.Finish(status, std::cerr);
}
#endif
