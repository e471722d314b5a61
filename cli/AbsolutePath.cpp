#include "AbsolutePath.h"

#include "PathParts.h"

#ifdef _WIN32
#include <windows.h>

#include "WinText.h"
#else
#include <filesystem>
#include <system_error>
#endif

namespace seqwright::cli {

#ifdef _WIN32

constexpr const wchar_t* kDevicePrefix = L"\\\\.\\";

// GetFullPathNameW also knows each drive's own current folder.
std::string AbsolutePath(const std::string& path) {
    const std::wstring wide = win::Widen(path);
    if (wide.empty() || wide.find(L'\0') != std::wstring::npos) return path;
    std::wstring full(MAX_PATH, L'\0');
    for (;;) {
        const DWORD size = ::GetFullPathNameW(wide.c_str(), static_cast<DWORD>(full.size()),
                                              full.data(), nullptr);
        if (size == 0) return path;
        if (size < full.size()) {
            full.resize(size);
            // A device name ("NUL.mfb", "COM1.mfb") comes back as \\.\NUL:
            // it has no folder, and the user knows it by the name given.
            if (full.rfind(kDevicePrefix, 0) == 0 && wide.rfind(kDevicePrefix, 0) != 0) {
                return path;
            }
            return win::Narrow(full);
        }
        full.resize(size);
    }
}

#else

// Joined to the current folder as written: links and ".." are left alone, so
// the folder part names the same folder the user named.
std::string AbsolutePath(const std::string& path) {
    if (path.empty() || path.front() == '/') return path;
    std::error_code error;
    const std::filesystem::path full = std::filesystem::absolute(path, error);
    return error ? path : full.string();
}

#endif

std::optional<std::string> TypedFolder(const std::string& typed, const std::string& absolute) {
#ifdef _WIN32
    // Either separator, or a drive and nothing after it ("Z:song.mfb").
    auto end = typed.find_last_of("\\/");
    end = end == std::string::npos ? (typed.size() > 1 && typed[1] == ':' ? 2 : 0) : end + 1;
#else
    const std::size_t end = MFB::FolderPart(typed).size();
#endif
    if (typed.substr(end) != MFB::FileNamePart(absolute)) return std::nullopt;
    return typed.substr(0, end);
}

}  // namespace seqwright::cli
