#pragma once
// The small file layer the engine stands on: one implementation for POSIX,
// one for Win32. Paths are UTF-8 everywhere. Failures come back as false with
// the system's own reason in plain words; nothing here shows or logs anything.

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace seqwright::fs {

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

// True for an existing file that is neither a folder nor hidden nor a system
// file; a read-only file counts. Any failure of the test gives false.
bool IsOrdinaryFile(const std::string& path);

// Sets the attributes to archive alone (Win32), or makes the file writable
// by its owner (POSIX, the nearest equivalent of clearing read-only).
bool SetArchiveOnly(const std::string& path);

bool RemoveFile(const std::string& path);

enum class LoadStatus { Ok, Failed, TooLarge };

// The reason given when the image does not fit into memory (a 32-bit
// program has far less room than the 2 GiB an image may take).
inline constexpr const char* kNoMemoryReason = "there is not enough memory to load it";

// The whole input file in memory, read only. A large file may be mapped
// instead of read: the bytes are the same, and no fresh memory has to be
// filled for them. A layer may keep the file itself open beside the bytes
// (its source), so that an output can take runs of them straight from the
// file (NativeFile::CopyFrom).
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

// Loads the whole file. Files above maxBytes are refused with TooLarge
// before anything is read.
LoadStatus LoadWholeFile(const std::string& path, std::uint64_t maxBytes, InputImage& image,
                         FileIdentity& identity, std::string& reason);

// An open output file. Move-only; closes itself (ignoring errors) if the
// owner did not call Close.
class NativeFile {
  public:
    NativeFile() = default;
    NativeFile(NativeFile&& other) noexcept;
    NativeFile& operator=(NativeFile&& other) noexcept;
    NativeFile(const NativeFile&) = delete;
    NativeFile& operator=(const NativeFile&) = delete;
    ~NativeFile();

    enum class OpenStatus { Ok, Failed, IsProtected };

    // Opens or creates the file for reading and writing and empties it, so
    // that no old byte survives beyond the new content. When the path turns
    // out to name the protected file, it is left untouched: IsProtected.
    OpenStatus OpenEmpty(const std::string& path, const FileIdentity& protect, std::string& reason);

    bool WriteAt(std::int64_t offset, const std::uint8_t* data, std::size_t size,
                 std::string& reason);
    // Copies up to `size` bytes of the image's source file, from `fromOffset`
    // on, to `toOffset` in this file without passing them through memory,
    // where the system offers that (Linux: copy_file_range). Returns how many
    // it copied: 0 without a source, where the system refuses (another file
    // system, an old kernel) or on any error. The caller writes the rest from
    // the image, and a real failure shows there.
    std::size_t CopyFrom(const InputImage& image, std::int64_t fromOffset, std::int64_t toOffset,
                         std::size_t size);
    bool Close(std::string& reason);
    bool IsOpen() const { return handle_ != kNoHandle; }

  private:
    static constexpr std::intptr_t kNoHandle = -1;
    std::intptr_t handle_ = kNoHandle;
};

// The sequence file's path as the notice shows it: lower-cased where file
// names are case-insensitive (Windows), unchanged where case names another file.
std::string PathForNotice(const std::string& path);

}  // namespace seqwright::fs
