// Win32 side of the file layer: wide entry points, UTF-8 paths.

#include <windows.h>

#include <algorithm>
#include <new>
#include <utility>

#include "CrashHook.h"
#include "FileSystem.h"
#include "WinText.h"

namespace seqwright::fs {

namespace {

void BeforeChange() {
#ifdef SEQWRIGHT_CRASH_HOOK
    if (CrashStepReached()) ::TerminateProcess(::GetCurrentProcess(), 137);
#endif
}

constexpr std::wstring_view kLongPrefix = L"\\\\?\\";
constexpr std::wstring_view kDevicePrefix = L"\\\\.\\";

// Up to the first NUL, as a search on the path would see it. A path of
// MAX_PATH characters or more works only with the \\?\ prefix, which takes
// the path exactly as it stands: it is made full first (separators, "." and
// ".."). A temporary name is longer than its output's, and must still work
// wherever the output's own path does.
std::wstring WidePath(const std::string& path) {
    std::wstring wide = win::Widen(std::string_view(path.c_str()));
    if (wide.size() < MAX_PATH || wide.starts_with(kLongPrefix) ||
        wide.starts_with(kDevicePrefix)) {
        return wide;
    }
    std::wstring full(wide.size() + MAX_PATH, L'\0');
    const DWORD size =
        ::GetFullPathNameW(wide.c_str(), static_cast<DWORD>(full.size()), full.data(), nullptr);
    if (size == 0 || size >= full.size()) return wide;
    full.resize(size);
    if (full.starts_with(L"\\\\")) return std::wstring(kLongPrefix) + L"UNC" + full.substr(1);
    return std::wstring(kLongPrefix) + full;
}

DWORD AttributesOf(const std::wstring& path) { return ::GetFileAttributesW(path.c_str()); }

bool IsFolder(DWORD attributes) {
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

Failure SystemFailure(DWORD error) {
    return {Failure::Kind::System, static_cast<int>(error), win::SystemMessage(error)};
}

Failure LastFailure() { return SystemFailure(::GetLastError()); }

FileIdentity IdentityOf(HANDLE handle) {
    BY_HANDLE_FILE_INFORMATION info{};
    if (!::GetFileInformationByHandle(handle, &info)) return {};
    return {info.dwVolumeSerialNumber,
            (static_cast<std::uint64_t>(info.nFileIndexHigh) << 32) | info.nFileIndexLow, true};
}

HANDLE AsHandle(std::intptr_t value) { return reinterpret_cast<HANDLE>(value); }

// NUL, CON, AUX, COM1 and the like answer to any folder and extension
// ("NUL.txt"), and a pipe may stand where a file is expected: none of them
// holds an image, and a read from one may wait for good.
bool IsDiskFile(HANDLE file, Failure& failure) {
    if (::GetFileType(file) == FILE_TYPE_DISK) return true;
    failure = {Failure::Kind::NotOrdinary, 0, {}, Failure::Found::NotOrdinary};
    return false;
}

// Opened for its attributes alone, sharing everything, so that no other
// program's open handle is disturbed; a device is no disk file and has none.
FileIdentity IdentityAt(const std::string& path, DWORD flags) {
    const std::wstring wide = WidePath(path);
    if (wide.empty()) return {};
    HANDLE file = ::CreateFileW(wide.c_str(), FILE_READ_ATTRIBUTES,
                                FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS | flags, nullptr);
    if (file == INVALID_HANDLE_VALUE) return {};
    const FileIdentity identity =
        ::GetFileType(file) == FILE_TYPE_DISK ? IdentityOf(file) : FileIdentity{};
    ::CloseHandle(file);
    return identity;
}

}  // namespace

FileIdentity IdentityOfFile(const std::string& path) { return IdentityAt(path, 0); }

FileIdentity IdentityOfEntry(const std::string& path) {
    return IdentityAt(path, FILE_FLAG_OPEN_REPARSE_POINT);
}

bool IsOrdinaryFile(const std::string& path) {
    const std::wstring wide = WidePath(path);
    if (wide.empty()) return false;
    const DWORD attributes = AttributesOf(wide);
    if (attributes == INVALID_FILE_ATTRIBUTES) return false;
    constexpr DWORD kNotOrdinary =
        FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM;
    return (attributes & kNotOrdinary) == 0;
}

bool RemoveFile(const std::string& path) {
    BeforeChange();
    return ::DeleteFileW(WidePath(path).c_str()) != 0;
}

bool RemoveClearingReadOnly(const std::string& path) {
    const std::wstring wide = WidePath(path);
    // Held across the deletion, sharing everything, so that a file with
    // other names can be given its attributes back through it afterwards.
    HANDLE file = ::CreateFileW(wide.c_str(), FILE_READ_ATTRIBUTES | FILE_WRITE_ATTRIBUTES,
                                FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                OPEN_EXISTING,
                                FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    BY_HANDLE_FILE_INFORMATION info{};
    const bool otherNames = file != INVALID_HANDLE_VALUE &&
                            ::GetFileInformationByHandle(file, &info) && info.nNumberOfLinks > 1;
    BeforeChange();
    ::SetFileAttributesW(wide.c_str(), FILE_ATTRIBUTE_ARCHIVE);
    BeforeChange();
    const bool removed = ::DeleteFileW(wide.c_str()) != 0;
    if (otherNames) {
        FILE_BASIC_INFO basic{};  // times of 0 stay as they are
        basic.FileAttributes = info.dwFileAttributes;
        BeforeChange();
        ::SetFileInformationByHandle(file, FileBasicInfo, &basic, sizeof basic);
    }
    if (file != INVALID_HANDLE_VALUE) ::CloseHandle(file);
    return removed;
}

bool IsFolderEntry(const std::string& path) {
    const DWORD attributes = AttributesOf(WidePath(path));
    return IsFolder(attributes) && (attributes & FILE_ATTRIBUTE_REPARSE_POINT) == 0;
}

std::size_t NameLimit(const std::string&) {
    // 255 UTF-16 units on NTFS, FAT and exFAT alike; a UTF-8 byte count is
    // never lower, and is the limit itself under Wine.
    return 255;
}

bool CanReplace(const std::string& path, Failure& failure) {
    const DWORD attributes = AttributesOf(WidePath(path));
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY) != 0 &&
        (attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT)) == 0) {
        failure = {Failure::Kind::System, ERROR_ACCESS_DENIED, {}, Failure::Found::ReadOnly};
        return false;
    }
    // The move asks for delete access to what it replaces, as this does.
    HANDLE file = ::CreateFileW(
        WidePath(path).c_str(), DELETE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
        nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (file != INVALID_HANDLE_VALUE) {
        ::CloseHandle(file);
        return true;
    }
    const DWORD error = ::GetLastError();
    if (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND) return true;
    failure = SystemFailure(error);
    return error != ERROR_SHARING_VIOLATION && error != ERROR_LOCK_VIOLATION;
}

bool ListFolder(const std::string& folder, std::vector<std::string>& names) {
    WIN32_FIND_DATAW found{};
    HANDLE search = ::FindFirstFileW((WidePath(folder) + L"*").c_str(), &found);
    if (search == INVALID_HANDLE_VALUE) return ::GetLastError() == ERROR_FILE_NOT_FOUND;
    do {
        const std::string name = win::Narrow(found.cFileName);
        if (name != "." && name != "..") names.push_back(name);
    } while (::FindNextFileW(search, &found));
    ::FindClose(search);
    return true;
}

bool RemoveUnheldFile(const std::string& path) {
    const std::wstring wide = WidePath(path);
    const DWORD attributes = AttributesOf(wide);
    constexpr DWORD kNotOrdinary =
        FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT | FILE_ATTRIBUTE_READONLY;
    if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & kNotOrdinary) != 0) return false;
    // A file still being written is open without delete sharing: the
    // deletion fails for as long as its writer holds it.
    BeforeChange();
    return ::DeleteFileW(wide.c_str()) != 0;
}

// Read, never mapped: a mapped file on a stick or a share that goes away
// would end the program, where a failed read is reported. Nor is the file
// kept open: every output is written from the bytes read.
void InputImage::Unmap() {}
void InputImage::CloseSource() {}

Failure LoadWholeFile(const std::string& path, std::uint64_t maxBytes, InputImage& image,
                      FileIdentity& identity) {
    const std::wstring wide = WidePath(path);
    if (IsFolder(AttributesOf(wide))) {
        return {Failure::Kind::NotOrdinary, 0, {}, Failure::Found::Folder};
    }
    // Others may read it meanwhile, but nobody may change it under us.
    HANDLE file = ::CreateFileW(wide.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                FILE_ATTRIBUTE_NORMAL | FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
    if (file == INVALID_HANDLE_VALUE) return LastFailure();
    Failure status;
    LARGE_INTEGER size{};
    if (!IsDiskFile(file, status)) {
        // status tells why
    } else if (!::GetFileSizeEx(file, &size)) {
        status = LastFailure();
    } else if (static_cast<std::uint64_t>(size.QuadPart) > maxBytes) {
        status = {Failure::Kind::TooLarge, 0, {}, Failure::Found::TooLarge};
    } else {
        identity = IdentityOf(file);
        std::vector<std::uint8_t> bytes;
        try {
            bytes.resize(static_cast<std::size_t>(size.QuadPart));
        } catch (const std::bad_alloc&) {
            status = {Failure::Kind::NoMemory, ERROR_NOT_ENOUGH_MEMORY, {}, Failure::Found::NoMemory};
        }
        std::size_t done = 0;
        while (!status.Failed() && done < bytes.size()) {
            const DWORD want =
                static_cast<DWORD>(std::min<std::size_t>(bytes.size() - done, 1u << 30));
            DWORD got = 0;
            if (!::ReadFile(file, bytes.data() + done, want, &got, nullptr)) {
                status = LastFailure();
                break;
            }
            if (got == 0) {
                status = {Failure::Kind::System, 0, {}, Failure::Found::Shrunk};
                break;
            }
            done += got;
        }
        if (!status.Failed()) image.Hold(std::move(bytes));
    }
    ::CloseHandle(file);
    return status;
}

Failure WritableFile::CreateNew(const std::string& path) {
    Failure ignored;
    Close(ignored);
    // Never an existing name, link or not. Without delete sharing, so that
    // no other run can remove or rename the file while it is written.
    BeforeChange();
    HANDLE file =
        ::CreateFileW(WidePath(path).c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ,
                      nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        const DWORD error = ::GetLastError();
        if (error == ERROR_FILE_EXISTS || error == ERROR_ALREADY_EXISTS) {
            return {Failure::Kind::Exists, static_cast<int>(error), win::SystemMessage(error)};
        }
        return SystemFailure(error);
    }
    handle_ = reinterpret_cast<std::intptr_t>(file);
    path_ = path;
    return {};
}

bool WritableFile::WriteAt(std::int64_t offset, const std::uint8_t* data, std::size_t size,
                           Failure& failure) {
    while (size > 0) {
        OVERLAPPED at{};
        at.Offset = static_cast<DWORD>(offset);
        at.OffsetHigh = static_cast<DWORD>(offset >> 32);
        const DWORD want = static_cast<DWORD>(std::min<std::size_t>(size, 1u << 30));
        DWORD put = 0;
        BeforeChange();
        if (!::WriteFile(AsHandle(handle_), data, want, &put, &at)) {
            failure = LastFailure();
            return false;
        }
        if (put == 0) {
            failure = SystemFailure(ERROR_DISK_FULL);
            return false;
        }
        data += put;
        size -= put;
        offset += put;
    }
    return true;
}

bool WritableFile::Sync(Failure& failure) {
    BeforeChange();
    if (!::FlushFileBuffers(AsHandle(handle_))) {
        failure = LastFailure();
        return false;
    }
    return true;
}

bool WritableFile::MoveTo(const std::string& finalPath, Failure& failure) {
    // Closed first: the move needs the delete sharing that the open withheld.
    if (!Close(failure)) return false;
    const std::wstring target = WidePath(finalPath);
    // A link to a folder is replaced as any link is; but no move replaces a
    // folder entry, so the link goes first. The folder it leads to stays.
    const DWORD attributes = AttributesOf(target);
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0 &&
        (attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0) {
        BeforeChange();
        if (!::RemoveDirectoryW(target.c_str())) {
            failure = LastFailure();
            return false;
        }
    }
    BeforeChange();
    if (!::MoveFileExW(WidePath(path_).c_str(), target.c_str(),
                       MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        failure = LastFailure();
        return false;
    }
    return true;
}

bool WritableFile::Remove() {
    // Closed first: the deletion needs the delete sharing that the open withheld.
    Failure ignored;
    Close(ignored);
    BeforeChange();
    return ::DeleteFileW(WidePath(path_).c_str()) != 0;
}

// Windows writes cached bytes out on its own; FlushFileBuffers would wait.
void WritableFile::StartWriting(std::int64_t, std::size_t) {}

std::size_t WritableFile::CopyFrom(const InputImage&, std::int64_t, std::int64_t, std::size_t) {
    return 0;
}

FileIdentity WritableFile::Identity() const {
    return handle_ != kNoHandle ? IdentityOf(AsHandle(handle_)) : FileIdentity{};
}

bool WritableFile::Close(Failure& failure) {
    if (handle_ == kNoHandle) return true;
    if (!::CloseHandle(AsHandle(std::exchange(handle_, kNoHandle)))) {
        failure = LastFailure();
        return false;
    }
    return true;
}

std::string PathForNotice(const std::string& path) {
    const std::wstring wide = win::Widen(path);
    if (wide.empty()) return path;
    std::wstring lower(wide.size(), L'\0');
    const int size = static_cast<int>(wide.size());
    if (::LCMapStringW(LOCALE_USER_DEFAULT, LCMAP_LOWERCASE, wide.data(), size, lower.data(),
                       size) != size) {
        return path;
    }
    return win::Narrow(lower);
}

}  // namespace seqwright::fs
