#pragma once
// The small file layer the repair on disk stands on: one implementation for
// POSIX, one for Win32. Paths are UTF-8 everywhere. Failures come back as a
// Failure (what kind, the system's error number and its words for it, or
// what the layer found itself, named); nothing here shows or logs anything:
// the words for what the layer found are its callers'.

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace seqwright::fs {

struct Failure {
    enum class Kind {
        None,
        NotOrdinary,  // a folder, a device, a FIFO where a file was asked for
        TooLarge,     // above the size the caller allows
        NoMemory,     // the bytes do not fit into memory
        Exists,       // something has the name already
        System,       // any other failure of the system
    };
    Kind kind = Kind::None;
    // errno on POSIX, GetLastError on Windows; 0 when the layer itself found
    // the failure.
    int systemError = 0;
    // The system's message for systemError; empty when `found` says why.
    std::string reason;
    // What the layer itself found, where that is the reason.
    enum class Found {
        Nothing,
        Folder,       // a folder where a file was asked for
        NotOrdinary,  // a device, a FIFO or the like where a file was asked for
        TooLarge,     // above the size the caller allows
        NoMemory,     // the bytes do not fit into memory
        Shrunk,       // the file became shorter while it was read
        NameTaken,    // another process took the name just created
        ReadOnly,     // a file marked read-only is where a file is to go
    };
    Found found = Found::Nothing;

    bool Failed() const { return kind != Kind::None; }
};

// Which file a path names, so that an output never replaces the input, even
// through a link or another spelling of the same path.
struct FileIdentity {
    std::uint64_t volume = 0;
    std::uint64_t node = 0;
    bool known = false;

    bool SameAs(const FileIdentity& other) const {
        return known && other.known && volume == other.volume && node == other.node;
    }
};

// The identity of the file a path leads to, following links as an open
// would; unknown when nothing is there or it is no disk file.
FileIdentity IdentityOfFile(const std::string& path);
// The identity of the entry at the path itself, a link not followed: a hard
// link (a second name) has its file's identity, a symbolic link its own.
FileIdentity IdentityOfEntry(const std::string& path);

// True for an existing file that is neither a folder nor hidden nor a system
// file; a read-only file counts. Any failure of the test gives false.
bool IsOrdinaryFile(const std::string& path);

bool RemoveFile(const std::string& path);

// Removes the name of an ordinary file. Windows refuses to delete a
// read-only file, so its attributes are first set to archive alone; a file
// that has other names (hard links) gets its attributes back, since they are
// those names' too. POSIX needs no permission of the file itself to remove a
// name, and no mode is changed.
bool RemoveClearingReadOnly(const std::string& path);

// True when the entry at the path is itself a folder. A link to a folder is
// a name like any other: false.
bool IsFolderEntry(const std::string& path);

// False, with the failure, when a file at the path is sure to refuse being
// replaced: a file marked read-only (on POSIX: its owner's write permission
// removed), whoever runs the program, found ReadOnly; on Windows also
// a file that another program holds open without letting others delete it.
// A link is replaced whatever it leads to. Nothing there, or nothing known
// against it: true.
bool CanReplace(const std::string& path, Failure& failure);

// The longest file name, in bytes of UTF-8, that the folder takes.
std::size_t NameLimit(const std::string& folder);

// The names in a folder (a path ending in a separator, or empty for the
// current folder). False when the folder cannot be read.
bool ListFolder(const std::string& folder, std::vector<std::string>& names);

// Removes an ordinary file that no WritableFile holds (see CreateNew), so that
// the leftover of a killed run goes and the file of a run still writing
// stays. False when it is held, is no ordinary file or cannot be removed.
bool RemoveUnheldFile(const std::string& path);

// The whole input file in memory, read only. A large file may be mapped
// instead of read: the bytes are the same, and no fresh memory has to be
// filled for them. A layer may keep the file itself open beside the bytes
// (its source), so that an output can take runs of them straight from the
// file (WritableFile::CopyFrom).
class InputImage {
  public:
    InputImage() = default;
    InputImage(InputImage&& other) noexcept;
    InputImage& operator=(InputImage&& other) noexcept;
    InputImage(const InputImage&) = delete;
    InputImage& operator=(const InputImage&) = delete;
    ~InputImage();

    std::span<const std::uint8_t> Bytes() const {
        return mapped_ != nullptr ? std::span<const std::uint8_t>(mapped_, mappedSize_)
                                  : std::span<const std::uint8_t>(buffer_);
    }

    // Takes bytes read into memory.
    void Hold(std::vector<std::uint8_t> bytes);
    // Takes a mapping of the file, released with it.
    void HoldMapping(const std::uint8_t* start, std::size_t size);
    // Takes the open file the bytes came from, closed with the image.
    void HoldSource(std::intptr_t handle);

    static constexpr std::intptr_t kNoSource = -1;
    std::intptr_t Source() const { return source_; }

  private:
    void Release();
    void Unmap();        // each file layer's own
    void CloseSource();  // each file layer's own

    std::vector<std::uint8_t> buffer_;
    const std::uint8_t* mapped_ = nullptr;
    std::size_t mappedSize_ = 0;
    std::intptr_t source_ = kNoSource;
};

// Loads the whole file. Files above maxBytes are refused (TooLarge) before
// anything is read; a folder, a device or a FIFO is refused at once
// (NotOrdinary), without waiting for it. An image that does not fit into
// memory is a NoMemory failure (a 32-bit program has far less room than the
// 2 GiB an image may take).
Failure LoadWholeFile(const std::string& path, std::uint64_t maxBytes, InputImage& image,
                      FileIdentity& identity);

// An output file being written. Move-only; closes itself (ignoring errors)
// if the owner did not call Close or MoveTo.
class WritableFile {
  public:
    WritableFile() = default;
    WritableFile(WritableFile&& other) noexcept;
    WritableFile& operator=(WritableFile&& other) noexcept;
    WritableFile(const WritableFile&) = delete;
    WritableFile& operator=(const WritableFile&) = delete;
    ~WritableFile();

    // Creates a new, empty file for reading and writing. Anything that has
    // the name already (a file, a folder, a link, dangling or not) is left
    // alone: an Exists failure. While open, the file is held:
    // RemoveUnheldFile of another run passes it over.
    Failure CreateNew(const std::string& path);

    bool WriteAt(std::int64_t offset, const std::uint8_t* data, std::size_t size, Failure& failure);
    // Asks the system to start putting these bytes on the disk now, without
    // waiting for it, so that the disk works while the program goes on and
    // Sync waits for less. Only a hint: nothing where the system has no such
    // call, and any failure shows at Sync.
    void StartWriting(std::int64_t offset, std::size_t size);
    // Everything written so far reaches the disk before this returns.
    bool Sync(Failure& failure);
    // Gives the file the final name in one step and closes it. Whatever
    // had that name is replaced; a link there is replaced itself, and the
    // file it names is never touched. The move itself is made durable as
    // far as the system allows. On failure the file keeps its own name.
    bool MoveTo(const std::string& finalPath, Failure& failure);
    // Copies up to `size` bytes of the image's source file, from `fromOffset`
    // on, to `toOffset` in this file without passing them through memory,
    // where the system offers that (Linux: copy_file_range). Returns how many
    // it copied: 0 without a source, where the system refuses (another file
    // system, an old kernel) or on any error. The caller writes the rest from
    // the image, and a real failure shows there.
    std::size_t CopyFrom(const InputImage& image, std::int64_t fromOffset, std::int64_t toOffset,
                         std::size_t size);
    bool Close(Failure& failure);
    // The identity of the open file, which it keeps under its final name.
    FileIdentity Identity() const;
    // Closes the file and removes it from the path it was created at.
    bool Remove();
    // The path the file was created at.
    const std::string& Path() const { return path_; }

  private:
    static constexpr std::intptr_t kNoHandle = -1;
    std::intptr_t handle_ = kNoHandle;
    std::string path_;
};

// A path as a notice shows it: lower-cased where file names are
// case-insensitive (Windows), unchanged where case names another file.
std::string PathForNotice(const std::string& path);

}  // namespace seqwright::fs
