#include "WindowsConsole.h"

#include <windows.h>

#include "WinText.h"

namespace seqwright::cli {

std::vector<std::string> Utf8Arguments(int argc, wchar_t** argv) {
    std::vector<std::string> args;
    for (int i = 1; i < argc; ++i) args.push_back(win::Narrow(argv[i]));
    return args;
}

void PrepareConsole() { ::SetConsoleOutputCP(CP_UTF8); }

bool StandardErrorIsTerminal() {
    DWORD mode = 0;
    return ::GetConsoleMode(::GetStdHandle(STD_ERROR_HANDLE), &mode) != 0;
}

}  // namespace seqwright::cli
