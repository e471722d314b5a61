// POSIX side of the file layer.

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <new>
#include <utility>

#include "FileSystem.h"
#include "KernelCopy.h"

namespace seqwright::fs {

namespace {

std::string SystemReason(int error) { return std::strerror(error); }

FileIdentity IdentityOf(const struct stat& info) {
    return {static_cast<std::uint64_t>(info.st_dev), static_cast<std::uint64_t>(info.st_ino), true};
}

}  // namespace

bool IsOrdinaryFile(const std::string& path) {
    struct stat info {};
    return !path.empty() && ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

bool SetArchiveOnly(const std::string& path) {
    struct stat info {};
    if (::lstat(path.c_str(), &info) != 0) return false;
    // A link has no mode of its own; chmod would change the file it names,
    // which may be the very input being repaired.
    if (S_ISLNK(info.st_mode)) return true;
    return ::chmod(path.c_str(), (info.st_mode & 07777) | S_IWUSR) == 0;
}

bool RemoveFile(const std::string& path) { return ::unlink(path.c_str()) == 0; }

namespace {

// Inputs this large are mapped rather than read. An All Sequence file is far
// smaller; the mapping serves batch work on large files, where filling fresh
// memory costs more than the whole repair.
constexpr std::uint64_t kMapAtLeast = std::uint64_t{16} << 20;

LoadStatus ReadAll(int fd, std::size_t size, InputImage& image, std::string& reason) {
    std::vector<std::uint8_t> bytes;
    try {
        bytes.resize(size);
    } catch (const std::bad_alloc&) {
        reason = kNoMemoryReason;
        return LoadStatus::Failed;
    }
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t got = ::read(fd, bytes.data() + done, bytes.size() - done);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) {
            reason = SystemReason(errno);
            return LoadStatus::Failed;
        }
        if (got == 0) {
            reason = "the file became shorter while it was read";
            return LoadStatus::Failed;
        }
        done += static_cast<std::size_t>(got);
    }
    image.Hold(std::move(bytes));
    return LoadStatus::Ok;
}

}  // namespace

void InputImage::Unmap() { ::munmap(const_cast<std::uint8_t*>(mapped_), mappedSize_); }

void InputImage::CloseSource() { ::close(static_cast<int>(source_)); }

LoadStatus LoadWholeFile(const std::string& path, std::uint64_t maxBytes, InputImage& image,
                         FileIdentity& identity, std::string& reason) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        reason = SystemReason(errno);
        return LoadStatus::Failed;
    }
    struct stat info {};
    LoadStatus status = LoadStatus::Ok;
    if (::fstat(fd, &info) != 0) {
        reason = SystemReason(errno);
        status = LoadStatus::Failed;
    } else if (!S_ISREG(info.st_mode)) {
        reason =
            S_ISDIR(info.st_mode) ? "it is a folder, not a file" : "it is not an ordinary file";
        status = LoadStatus::Failed;
    } else if (static_cast<std::uint64_t>(info.st_size) > maxBytes) {
        status = LoadStatus::TooLarge;
    } else {
        identity = IdentityOf(info);
        const auto size = static_cast<std::size_t>(info.st_size);
        void* mapped = MAP_FAILED;
        // Not populated up front: the walk reads only the chunk headers and
        // the bytes its scans step over, and the kept runs are copied from
        // the file, so each page comes in as the walk reaches it (the kernel
        // maps its neighbours with it). Measured on 256 MiB: a sound file
        // 4 % faster, random bytes 25 %.
        if (size >= kMapAtLeast) mapped = ::mmap(nullptr, size, PROT_READ, MAP_PRIVATE, fd, 0);
        if (mapped != MAP_FAILED) {
            image.HoldMapping(static_cast<const std::uint8_t*>(mapped), size);
            // The file stays open with its mapping: outputs copy from it.
            image.HoldSource(fd);
            return status;
        }
        status = ReadAll(fd, size, image, reason);
    }
    ::close(fd);
    if (status != LoadStatus::Ok) image = InputImage();
    return status;
}

NativeFile::OpenStatus NativeFile::OpenEmpty(const std::string& path, const FileIdentity& protect,
                                             std::string& reason) {
    std::string ignored;
    Close(ignored);
    // Opened without O_TRUNC: the identity check must come before anything
    // is emptied, or a link to the input would destroy it.
    const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
    if (fd < 0) {
        reason = SystemReason(errno);
        return OpenStatus::Failed;
    }
    struct stat info {};
    if (::fstat(fd, &info) != 0) {
        reason = SystemReason(errno);
        ::close(fd);
        return OpenStatus::Failed;
    }
    if (IdentityOf(info).SameAs(protect)) {
        ::close(fd);
        return OpenStatus::IsProtected;
    }
    if (!S_ISREG(info.st_mode)) {
        reason = "it is not an ordinary file";
        ::close(fd);
        return OpenStatus::Failed;
    }
    // A new file is empty already; truncating it anyway would make the file
    // system write it back at once on close.
    if (info.st_size > 0 && ::ftruncate(fd, 0) != 0) {
        reason = SystemReason(errno);
        ::close(fd);
        return OpenStatus::Failed;
    }
    handle_ = fd;
    return OpenStatus::Ok;
}

bool NativeFile::WriteAt(std::int64_t offset, const std::uint8_t* data, std::size_t size,
                         std::string& reason) {
    const int fd = static_cast<int>(handle_);
    while (size > 0) {
        const ssize_t put = ::pwrite(fd, data, size, static_cast<off_t>(offset));
        if (put < 0 && errno == EINTR) continue;
        if (put < 0) {
            reason = SystemReason(errno);
            return false;
        }
        if (put == 0) {
            reason = std::strerror(ENOSPC);
            return false;
        }
        data += put;
        size -= static_cast<std::size_t>(put);
        offset += put;
    }
    return true;
}

std::size_t NativeFile::CopyFrom(const InputImage& image, std::int64_t fromOffset,
                                 std::int64_t toOffset, std::size_t size) {
    if (image.Source() == InputImage::kNoSource || handle_ == kNoHandle) return 0;
    return CopyAsFarAsItGoes(static_cast<int>(image.Source()), fromOffset,
                             static_cast<int>(handle_), toOffset, size);
}

bool NativeFile::Close(std::string& reason) {
    if (handle_ == kNoHandle) return true;
    const int fd = static_cast<int>(std::exchange(handle_, kNoHandle));
    if (::close(fd) != 0) {
        reason = SystemReason(errno);
        return false;
    }
    return true;
}

std::string PathForNotice(const std::string& path) { return path; }

}  // namespace seqwright::fs
