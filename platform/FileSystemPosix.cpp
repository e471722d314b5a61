// POSIX side of the file layer.

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstring>
#include <new>
#include <utility>

#ifdef SEQWRIGHT_CRASH_HOOK
#include <csignal>
#endif

#include "CrashHook.h"
#include "FileSystem.h"
#include "KernelCopy.h"

namespace seqwright::fs {

namespace {

Failure SystemFailure(int error) { return {Failure::Kind::System, error, std::strerror(error)}; }

FileIdentity IdentityOf(const struct stat& info) {
    return {static_cast<std::uint64_t>(info.st_dev), static_cast<std::uint64_t>(info.st_ino), true};
}

void BeforeChange() {
#ifdef SEQWRIGHT_CRASH_HOOK
    if (CrashStepReached()) ::raise(SIGKILL);
#endif
}

#ifdef O_PATH
// Enough to name entries in the folder: no permission to list it is needed.
constexpr int kFolderOpen = O_PATH | O_DIRECTORY | O_CLOEXEC;
#else
constexpr int kFolderOpen = O_RDONLY | O_DIRECTORY | O_CLOEXEC;
#endif

// The folder of a path, open, and the name within it. Calls made relative to
// the folder take the name alone: a temporary name beside an output may make
// the whole path longer than the system takes, and must still work wherever
// the output's own path does.
class InFolder {
  public:
    explicit InFolder(const std::string& path) {
        const auto slash = path.rfind('/');
        name_ = slash == std::string::npos ? path : path.substr(slash + 1);
        const std::string folder =
            slash == std::string::npos ? std::string(".") : path.substr(0, slash + 1);
        fd_ = ::open(folder.c_str(), kFolderOpen);
        if (fd_ < 0) error_ = errno;
    }
    InFolder(const InFolder&) = delete;
    InFolder& operator=(const InFolder&) = delete;
    ~InFolder() {
        if (fd_ >= 0) ::close(fd_);
    }

    bool Open() const { return fd_ >= 0; }
    int Fd() const { return fd_; }
    const char* Name() const { return name_.c_str(); }
    // Why the folder could not be opened.
    int Error() const { return error_; }

  private:
    std::string name_;
    int fd_ = -1;
    int error_ = 0;
};

// The name in the folder names the very file that fd has open, not another
// one put there since.
bool StillNamed(int fd, const InFolder& at) {
    struct stat opened {};
    struct stat named {};
    return ::fstat(fd, &opened) == 0 &&
           ::fstatat(at.Fd(), at.Name(), &named, AT_SYMLINK_NOFOLLOW) == 0 &&
           IdentityOf(opened).SameAs(IdentityOf(named));
}

// Makes the entries of the path's folder durable: a rename is only as safe
// as the folder that records it. Some file systems cannot sync a folder;
// the move has happened then all the same.
void SyncFolderOf(const std::string& path) {
    const auto slash = path.rfind('/');
    const std::string folder = slash == std::string::npos ? "." : path.substr(0, slash + 1);
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

}  // namespace

FileIdentity IdentityOfFile(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 ? IdentityOf(info) : FileIdentity{};
}

FileIdentity IdentityOfEntry(const std::string& path) {
    struct stat info {};
    return ::lstat(path.c_str(), &info) == 0 ? IdentityOf(info) : FileIdentity{};
}

bool IsOrdinaryFile(const std::string& path) {
    struct stat info {};
    return !path.empty() && ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

bool RemoveFile(const std::string& path) {
    BeforeChange();
    return ::unlink(path.c_str()) == 0;
}

// The mode stays: it belongs to the file, and so to every other name of it.
bool RemoveClearingReadOnly(const std::string& path) { return RemoveFile(path); }

bool IsFolderEntry(const std::string& path) {
    struct stat info {};
    return ::lstat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// Replacing a name takes only the folder's permission; but a file that its
// owner made read-only is not replaced, as on Windows. The mode decides, not
// what the user running this may do: root may write anything.
bool CanReplace(const std::string& path, Failure& failure) {
    struct stat info {};
    if (::lstat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return true;
    if ((info.st_mode & S_IWUSR) != 0) return true;
    failure = {Failure::Kind::System, EACCES, {}, Failure::Found::ReadOnly};
    return false;
}

std::size_t NameLimit(const std::string& folder) {
    const long limit = ::pathconf(folder.empty() ? "." : folder.c_str(), _PC_NAME_MAX);
    return limit > 0 ? static_cast<std::size_t>(limit) : std::size_t{NAME_MAX};
}

bool ListFolder(const std::string& folder, std::vector<std::string>& names) {
    DIR* listing = ::opendir(folder.empty() ? "." : folder.c_str());
    if (listing == nullptr) return false;
    while (const dirent* entry = ::readdir(listing)) {
        const std::string name = entry->d_name;
        if (name != "." && name != "..") names.push_back(name);
    }
    ::closedir(listing);
    return true;
}

bool RemoveUnheldFile(const std::string& path) {
    const InFolder at(path);
    if (!at.Open()) return false;
    // Not blocking, not through a link: whatever has the name, the open
    // returns at once and names that thing itself.
    const int fd = ::openat(at.Fd(), at.Name(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return false;
    struct stat info {};
    bool removed = false;
    // A writer holds its lock until its file has its final name; taking the
    // lock here means nobody writes this file any more.
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0 && ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) &&
        StillNamed(fd, at)) {
        BeforeChange();
        removed = ::unlinkat(at.Fd(), at.Name(), 0) == 0;
    }
    ::close(fd);
    return removed;
}

namespace {

// Inputs this large are mapped rather than read. Most inputs are far
// smaller; the mapping serves batch work on large files, where filling fresh
// memory costs more than all the work on them.
constexpr std::uint64_t kMapAtLeast = std::uint64_t{16} << 20;

Failure ReadAll(int fd, std::size_t size, InputImage& image) {
    std::vector<std::uint8_t> bytes;
    try {
        bytes.resize(size);
    } catch (const std::bad_alloc&) {
        return {Failure::Kind::NoMemory, ENOMEM, {}, Failure::Found::NoMemory};
    }
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t got = ::read(fd, bytes.data() + done, bytes.size() - done);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) return SystemFailure(errno);
        if (got == 0) return {Failure::Kind::System, 0, {}, Failure::Found::Shrunk};
        done += static_cast<std::size_t>(got);
    }
    image.Hold(std::move(bytes));
    return {};
}

Failure NotOrdinary(const struct stat& info) {
    return {Failure::Kind::NotOrdinary, 0, {},
            S_ISDIR(info.st_mode) ? Failure::Found::Folder : Failure::Found::NotOrdinary};
}

// Opens an ordinary file for reading and nothing else, without ever waiting:
// a plain open of a FIFO blocks until some writer comes, and opening a
// device may act on it. The caller checks the type again on the open file.
int OpenOrdinaryFile(const std::string& path, Failure& failure) {
    struct stat info {};
    if (::stat(path.c_str(), &info) == 0 && !S_ISREG(info.st_mode)) {
        failure = NotOrdinary(info);
        return -1;
    }
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) {
        failure = SystemFailure(errno);
        return -1;
    }
    // Only the open must not wait: the file is then read and copied from
    // as any other, with blocking calls.
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags != -1) ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    return fd;
}

}  // namespace

void InputImage::Unmap() { ::munmap(const_cast<std::uint8_t*>(mapped_), mappedSize_); }

void InputImage::CloseSource() { ::close(static_cast<int>(source_)); }

Failure LoadWholeFile(const std::string& path, std::uint64_t maxBytes, InputImage& image,
                      FileIdentity& identity) {
    Failure status;
    const int fd = OpenOrdinaryFile(path, status);
    if (fd < 0) return status;
    struct stat info {};
    if (::fstat(fd, &info) != 0) {
        status = SystemFailure(errno);
    } else if (!S_ISREG(info.st_mode)) {
        status = NotOrdinary(info);
    } else if (static_cast<std::uint64_t>(info.st_size) > maxBytes) {
        status = {Failure::Kind::TooLarge, 0, {}, Failure::Found::TooLarge};
    } else {
        identity = IdentityOf(info);
        const auto size = static_cast<std::size_t>(info.st_size);
        void* mapped = MAP_FAILED;
        // Not populated up front: a caller that reads only some of the bytes
        // and copies runs of the rest from the file (CopyFrom) has each page
        // come in as it reaches it (the kernel maps its neighbours with it).
        // Measured on 256 MiB inputs of the repair: 4 % to 25 % faster.
        if (size >= kMapAtLeast) mapped = ::mmap(nullptr, size, PROT_READ, MAP_PRIVATE, fd, 0);
        if (mapped != MAP_FAILED) {
            image.HoldMapping(static_cast<const std::uint8_t*>(mapped), size);
            // The file stays open with its mapping: outputs copy from it.
            image.HoldSource(fd);
            return status;
        }
        status = ReadAll(fd, size, image);
    }
    ::close(fd);
    if (status.Failed()) image = InputImage();
    return status;
}

Failure WritableFile::CreateNew(const std::string& path) {
    Failure ignored;
    Close(ignored);
    const InFolder at(path);
    if (!at.Open()) return SystemFailure(at.Error());
    BeforeChange();
    const int fd =
        ::openat(at.Fd(), at.Name(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd < 0) {
        if (errno == EEXIST) return {Failure::Kind::Exists, EEXIST, std::strerror(EEXIST)};
        return SystemFailure(errno);
    }
    // Between the creation and the lock another run's cleanup may have taken
    // the file: the name is then left to it, and the caller picks another.
    // A file system without locks leaves the file unheld (and the cleanup
    // of other runs, which cannot lock it either, passes it over).
    const bool held = ::flock(fd, LOCK_EX | LOCK_NB) == 0;
    if ((!held && errno == EWOULDBLOCK) || !StillNamed(fd, at)) {
        ::close(fd);
        return {Failure::Kind::Exists, 0, {}, Failure::Found::NameTaken};
    }
    handle_ = fd;
    path_ = path;
    return {};
}

bool WritableFile::WriteAt(std::int64_t offset, const std::uint8_t* data, std::size_t size,
                           Failure& failure) {
    const int fd = static_cast<int>(handle_);
    while (size > 0) {
        BeforeChange();
        const ssize_t put = ::pwrite(fd, data, size, static_cast<off_t>(offset));
        if (put < 0 && errno == EINTR) continue;
        if (put < 0) {
            failure = SystemFailure(errno);
            return false;
        }
        if (put == 0) {
            failure = SystemFailure(ENOSPC);
            return false;
        }
        data += put;
        size -= static_cast<std::size_t>(put);
        offset += put;
    }
    return true;
}

void WritableFile::StartWriting(std::int64_t offset, std::size_t size) {
#ifdef __linux__
    ::sync_file_range(static_cast<int>(handle_), offset, static_cast<off_t>(size),
                      SYNC_FILE_RANGE_WRITE);
#else
    (void)offset, (void)size;
#endif
}

bool WritableFile::Sync(Failure& failure) {
    BeforeChange();
    if (::fsync(static_cast<int>(handle_)) != 0) {
        failure = SystemFailure(errno);
        return false;
    }
    return true;
}

bool WritableFile::MoveTo(const std::string& finalPath, Failure& failure) {
    // Moved while still held, so no cleanup can take it in between.
    const InFolder from(path_);
    const InFolder to(finalPath);
    if (!from.Open() || !to.Open()) {
        failure = SystemFailure(from.Open() ? to.Error() : from.Error());
        return false;
    }
    BeforeChange();
    if (::renameat(from.Fd(), from.Name(), to.Fd(), to.Name()) != 0) {
        failure = SystemFailure(errno);
        return false;
    }
    SyncFolderOf(finalPath);
    // The bytes were synced before the move; what close could still report
    // concerns no byte of the file.
    Failure ignored;
    Close(ignored);
    return true;
}

bool WritableFile::Remove() {
    // Removed while still held, so that no cleanup of another run meets it.
    const InFolder at(path_);
    BeforeChange();
    const bool removed = at.Open() && ::unlinkat(at.Fd(), at.Name(), 0) == 0;
    Failure ignored;
    Close(ignored);
    return removed;
}

std::size_t WritableFile::CopyFrom(const InputImage& image, std::int64_t fromOffset,
                                   std::int64_t toOffset, std::size_t size) {
    if (image.Source() == InputImage::kNoSource || handle_ == kNoHandle) return 0;
    BeforeChange();
    return CopyAsFarAsItGoes(static_cast<int>(image.Source()), fromOffset,
                             static_cast<int>(handle_), toOffset, size);
}

FileIdentity WritableFile::Identity() const {
    struct stat info {};
    return handle_ != kNoHandle && ::fstat(static_cast<int>(handle_), &info) == 0 ? IdentityOf(info)
                                                                                  : FileIdentity{};
}

bool WritableFile::Close(Failure& failure) {
    if (handle_ == kNoHandle) return true;
    const int fd = static_cast<int>(std::exchange(handle_, kNoHandle));
    if (::close(fd) != 0) {
        failure = SystemFailure(errno);
        return false;
    }
    return true;
}

std::string PathForNotice(const std::string& path) { return path; }

}  // namespace seqwright::fs
