// Win32 side of the file layer: wide entry points, UTF-8 paths.

#include <windows.h>

#include <algorithm>
#include <new>
#include <utility>

#include "FileSystem.h"
#include "WinText.h"

namespace seqwright::fs {

namespace {

// Up to the first NUL, as a search on the path would see it.
std::wstring WidePath(const std::string& path) {
    return win::Widen(std::string_view(path.c_str()));
}

// Without following a link, this asks about the entry at the path itself, and it gives
// INVALID_FILE_ATTRIBUTES when nothing can be read there.
DWORD AttributesOf(const std::wstring& path) { return ::GetFileAttributesW(path.c_str()); }

// INVALID_FILE_ATTRIBUTES has all bits set, the directory bit among them, so it is ruled out
// first; otherwise a missing path would pass for a folder.
bool IsFolder(DWORD attributes) {
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

// Has to run straight after the call that failed: a later system call, even CloseHandle, may
// overwrite the thread's error code.
std::string LastReason() { return win::SystemMessage(::GetLastError()); }

// Takes the identity from an open handle, so it belongs to the very file being read or written.
// When the query fails the result has known == false, and SameAs then matches nothing. The high
// half is widened before the shift, since shifting a 32-bit value by 32 is undefined: high 1 and
// low 2 give 0x100000002.
FileIdentity IdentityOf(HANDLE handle) {
    BY_HANDLE_FILE_INFORMATION info{};
    if (!::GetFileInformationByHandle(handle, &info)) return {};
    return {info.dwVolumeSerialNumber,
            (static_cast<std::uint64_t>(info.nFileIndexHigh) << 32) | info.nFileIndexLow, true};
}

HANDLE AsHandle(std::intptr_t value) { return reinterpret_cast<HANDLE>(value); }

}  // namespace

bool IsOrdinaryFile(const std::string& path) {
    const std::wstring wide = WidePath(path);
    if (wide.empty()) return false;
    const DWORD attributes = AttributesOf(wide);
    if (attributes == INVALID_FILE_ATTRIBUTES) return false;
    // Read-only is left out of the mask on purpose, as such a file still counts as ordinary.
    constexpr DWORD kNotOrdinary =
        FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM;
    return (attributes & kNotOrdinary) == 0;
}

// The call replaces the whole attribute set, so read-only, hidden and system go together.
bool SetArchiveOnly(const std::string& path) {
    return ::SetFileAttributesW(WidePath(path).c_str(), FILE_ATTRIBUTE_ARCHIVE) != 0;
}

bool RemoveFile(const std::string& path) { return ::DeleteFileW(WidePath(path).c_str()) != 0; }

// Read, never mapped: a mapped file on a stick or a share that goes away
// would end the program, where a failed read is reported. Nor is the file
// kept open: every output is written from the bytes read.
void InputImage::Unmap() {}
void InputImage::CloseSource() {}

// The image is filled only after every byte has arrived, and identity is set only once the size is
// accepted. After the open, each failure sets status and falls through to the one CloseHandle at
// the end.
LoadStatus LoadWholeFile(const std::string& path, std::uint64_t maxBytes, InputImage& image,
                         FileIdentity& identity, std::string& reason) {
    const std::wstring wide = WidePath(path);
    // CreateFileW would refuse a folder with a mere access error; asking beforehand gives the
    // plain reason.
    if (IsFolder(AttributesOf(wide))) {
        reason = "it is a folder, not a file";
        return LoadStatus::Failed;
    }
    // Others may read it meanwhile, but nobody may change it under us.
    HANDLE file = ::CreateFileW(wide.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                FILE_ATTRIBUTE_NORMAL | FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        reason = LastReason();
        return LoadStatus::Failed;
    }
    LoadStatus status = LoadStatus::Ok;
    LARGE_INTEGER size{};
    if (!::GetFileSizeEx(file, &size)) {
        reason = LastReason();
        status = LoadStatus::Failed;
    } else if (static_cast<std::uint64_t>(size.QuadPart) > maxBytes) {
        status = LoadStatus::TooLarge;
    } else {
        identity = IdentityOf(file);
        std::vector<std::uint8_t> bytes;
        try {
            bytes.resize(static_cast<std::size_t>(size.QuadPart));
        } catch (const std::bad_alloc&) {
            reason = kNoMemoryReason;
            status = LoadStatus::Failed;
        }
        std::size_t done = 0;
        // An empty file skips the loop and is held as zero bytes.
        while (status == LoadStatus::Ok && done < bytes.size()) {
            // ReadFile counts in a DWORD, so requests are capped at 1 GiB: a file of 1.5 GiB takes
            // at least two rounds.
            const DWORD want =
                static_cast<DWORD>(std::min<std::size_t>(bytes.size() - done, 1u << 30));
            DWORD got = 0;
            if (!::ReadFile(file, bytes.data() + done, want, &got, nullptr)) {
                reason = LastReason();
                status = LoadStatus::Failed;
                break;
            }
            // Success with zero bytes means the end of the file. Without this exit the loop would
            // never finish.
            if (got == 0) {
                reason = "the file became shorter while it was read";
                status = LoadStatus::Failed;
                break;
            }
            done += got;
        }
        if (status == LoadStatus::Ok) image.Hold(std::move(bytes));
    }
    ::CloseHandle(file);
    return status;
}

// On Ok this object owns the handle; on every other result it holds none, and the file opened here
// is closed again.
NativeFile::OpenStatus NativeFile::OpenEmpty(const std::string& path, const FileIdentity& protect,
                                             std::string& reason) {
    std::string ignored;
    Close(ignored);
    const std::wstring wide = WidePath(path);
    if (IsFolder(AttributesOf(wide))) {
        reason = "a folder of that name is in the way";
        return OpenStatus::Failed;
    }
    // Opened without truncation: the identity check must come before
    // anything is emptied, or a link to the input would destroy it.
    HANDLE file = ::CreateFileW(wide.c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ,
                                nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        reason = LastReason();
        return OpenStatus::Failed;
    }
    if (IdentityOf(file).SameAs(protect)) {
        ::CloseHandle(file);
        return OpenStatus::IsProtected;
    }
    LARGE_INTEGER start{};
    // SetEndOfFile cuts at the current file pointer, so the move to offset 0 must come first.
    if (!::SetFilePointerEx(file, start, nullptr, FILE_BEGIN) || !::SetEndOfFile(file)) {
        reason = LastReason();
        ::CloseHandle(file);
        return OpenStatus::Failed;
    }
    handle_ = reinterpret_cast<std::intptr_t>(file);
    return OpenStatus::Ok;
}

bool NativeFile::WriteAt(std::int64_t offset, const std::uint8_t* data, std::size_t size,
                         std::string& reason) {
    while (size > 0) {
        // The offset travels with each write, so writes may come in any order and none relies on
        // the file pointer. It is split into halves: 0x100000010 becomes Offset 0x10 and
        // OffsetHigh 1.
        OVERLAPPED at{};
        at.Offset = static_cast<DWORD>(offset);
        at.OffsetHigh = static_cast<DWORD>(offset >> 32);
        const DWORD want = static_cast<DWORD>(std::min<std::size_t>(size, 1u << 30));
        DWORD put = 0;
        if (!::WriteFile(AsHandle(handle_), data, want, &put, &at)) {
            reason = LastReason();
            return false;
        }
        // A write that succeeds without taking a byte would repeat forever, so it is reported as a
        // full disk.
        if (put == 0) {
            reason = win::SystemMessage(ERROR_DISK_FULL);
            return false;
        }
        data += put;
        size -= put;
        offset += put;
    }
    return true;
}

// Images hold no source file here, so 0 sends the caller to its ordinary path of writing from
// memory.
std::size_t NativeFile::CopyFrom(const InputImage&, std::int64_t, std::int64_t, std::size_t) {
    return 0;
}

bool NativeFile::Close(std::string& reason) {
    if (handle_ == kNoHandle) return true;
    // handle_ is reset before the close is attempted, so a failed close is not tried again by a
    // later Close.
    if (!::CloseHandle(AsHandle(std::exchange(handle_, kNoHandle)))) {
        reason = LastReason();
        return false;
    }
    return true;
}

std::string PathForNotice(const std::string& path) {
    const std::wstring wide = win::Widen(path);
    // LCMapStringW rejects a zero length, so an empty result goes back as the path came.
    if (wide.empty()) return path;
    std::wstring lower(wide.size(), L'\0');
    const int size = static_cast<int>(wide.size());
    // Lower-casing is expected to keep the length. Any other count, 0 for failure included, leaves
    // the path in its own spelling.
    if (::LCMapStringW(LOCALE_USER_DEFAULT, LCMAP_LOWERCASE, wide.data(), size, lower.data(),
                       size) != size) {
        return path;
    }
    return win::Narrow(lower);
}

}  // namespace seqwright::fs
