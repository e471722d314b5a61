#include "WindowsConsole.h"

#include <windows.h>

#include <algorithm>

#include "WinText.h"

namespace seqwright::cli {

std::vector<std::string> Utf8Arguments(int argc, wchar_t** argv) {
    std::vector<std::string> args;
    for (int i = 1; i < argc; ++i) {
        std::string arg = win::Narrow(argv[i]);
        // Windows takes either separator, but a repair splits paths at
        // backslashes only: with slashes its sequence files would land in
        // the current folder instead of beside the input.
        std::replace(arg.begin(), arg.end(), '/', '\\');
        args.push_back(std::move(arg));
    }
    return args;
}

void PrepareConsole() { ::SetConsoleOutputCP(CP_UTF8); }

bool StandardErrorIsTerminal() {
    DWORD mode = 0;
    return ::GetConsoleMode(::GetStdHandle(STD_ERROR_HANDLE), &mode) != 0;
}

}  // namespace seqwright::cli
