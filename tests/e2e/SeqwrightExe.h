#pragma once
// Which Seqwright.exe the end-to-end tests drive: the build's own, or the one
// named by SEQWRIGHT_EXE in the environment (a release package's, unpacked).

#include <windows.h>

#include <string>

#include "Driver.h"

namespace seqwright::e2e {

inline std::string SeqwrightExe() {
    wchar_t buffer[MAX_PATH * 2] = {};
    const DWORD length = ::GetEnvironmentVariableW(L"SEQWRIGHT_EXE", buffer, MAX_PATH * 2);
    if (length > 0 && length < MAX_PATH * 2) return Narrow(buffer);
    return SEQWRIGHT_BUILT_EXE;
}

}  // namespace seqwright::e2e
