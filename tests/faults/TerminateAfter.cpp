// Starts a program, and ends it with TerminateProcess once the given
// milliseconds have passed, as Task Manager or a shutdown would:
//   terminate-after MILLISECONDS PROGRAM [ARGUMENT...]
// The program's own output goes nowhere. Prints "terminated", or
// "finished STATUS MILLISECONDS" when it ended first (MILLISECONDS -1 waits
// for it however long it takes). Exit status 2 when it cannot be started.

#include <windows.h>

#include <cwchar>
#include <cwctype>
#include <string>

namespace {

// One argument as the C runtime of the started program parses it back.
std::wstring Quoted(const std::wstring& argument) {
    if (!argument.empty() && argument.find_first_of(L" \t\"") == std::wstring::npos)
        return argument;
    std::wstring quoted = L"\"";
    std::size_t backslashes = 0;
    for (const wchar_t c : argument) {
        if (c == L'\\') {
            ++backslashes;
            continue;
        }
        quoted.append(c == L'"' ? backslashes * 2 + 1 : backslashes, L'\\');
        backslashes = 0;
        quoted += c;
    }
    quoted.append(backslashes * 2, L'\\');
    return quoted + L"\"";
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    if (argc < 3) {
        std::fputws(L"usage: terminate-after MILLISECONDS PROGRAM [ARGUMENT...]\n", stderr);
        return 2;
    }
    const long milliseconds = std::wcstol(argv[1], nullptr, 10);
    std::wstring commandLine;
    for (int i = 2; i < argc; ++i) commandLine += (i > 2 ? L" " : L"") + Quoted(argv[i]);

    SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
    HANDLE nowhere = ::CreateFileW(L"NUL", GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                   &inherit, OPEN_EXISTING, 0, nullptr);
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = nowhere;
    startup.hStdOutput = nowhere;
    startup.hStdError = nowhere;
    PROCESS_INFORMATION process{};
    LARGE_INTEGER frequency{}, start{}, end{};
    ::QueryPerformanceFrequency(&frequency);
    ::QueryPerformanceCounter(&start);
    if (!::CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr,
                          &startup, &process)) {
        std::fwprintf(stderr, L"terminate-after: cannot start %ls (error %lu)\n", argv[2],
                      ::GetLastError());
        return 2;
    }
    const DWORD wait = milliseconds < 0 ? INFINITE : static_cast<DWORD>(milliseconds);
    if (::WaitForSingleObject(process.hProcess, wait) == WAIT_TIMEOUT) {
        ::TerminateProcess(process.hProcess, 99);
        ::WaitForSingleObject(process.hProcess, INFINITE);
        std::fputws(L"terminated\n", stdout);
    } else {
        ::QueryPerformanceCounter(&end);
        DWORD status = 0;
        ::GetExitCodeProcess(process.hProcess, &status);
        std::fwprintf(stdout, L"finished %lu %lld\n", status,
                      (end.QuadPart - start.QuadPart) * 1000 / frequency.QuadPart);
    }
    ::CloseHandle(process.hThread);
    ::CloseHandle(process.hProcess);
    return 0;
}
