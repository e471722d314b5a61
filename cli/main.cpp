// Entry point of seqwright-cli.

#include <iostream>
#include <string>
#include <vector>

#include "CliApp.h"

#ifdef _WIN32
#include "WindowsConsole.h"
#else
#include <unistd.h>
#endif

#ifdef _WIN32
// Wide entry point: arguments arrive as UTF-16 whatever the code page.
int wmain(int argc, wchar_t** argv) {
    const std::vector<std::string> args = seqwright::cli::Utf8Arguments(argc, argv);
    seqwright::cli::PrepareConsole();
    return seqwright::cli::RunCli(args, std::cout, std::cerr,
                                  seqwright::cli::StandardErrorIsTerminal());
}
#else
int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    return seqwright::cli::RunCli(args, std::cout, std::cerr, ::isatty(STDERR_FILENO) == 1);
}
#endif
