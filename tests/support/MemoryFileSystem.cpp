#include "MemoryFileSystem.h"

#include <algorithm>
#include <utility>

#include "FileSystem.h"

namespace seqwright::memfs {

Volume& TheVolume() {
    static Volume volume;
    return volume;
}

void Reset() { TheVolume() = Volume(); }

void Put(const std::string& path, std::vector<std::uint8_t> bytes) {
    File& file = TheVolume().files[path];
    file.bytes = std::move(bytes);
    if (file.node == 0) file.node = TheVolume().nextNode++;
}

const File* Find(const std::string& path) {
    const auto found = TheVolume().files.find(path);
    return found == TheVolume().files.end() ? nullptr : &found->second;
}

namespace {

File* FindMutable(const std::string& path) {
    const auto found = TheVolume().files.find(path);
    return found == TheVolume().files.end() ? nullptr : &found->second;
}

// Open handles are indexes into this table of paths.
std::vector<std::string>& Handles() {
    static std::vector<std::string> handles;
    return handles;
}

}  // namespace

}  // namespace seqwright::memfs

namespace seqwright::fs {

using memfs::FindMutable;
using memfs::TheVolume;

bool IsOrdinaryFile(const std::string& path) {
    const memfs::File* file = memfs::Find(path);
    return file != nullptr && !file->folder && !file->hidden;
}

bool SetArchiveOnly(const std::string& path) {
    memfs::File* file = FindMutable(path);
    if (file == nullptr) return false;
    file->readOnly = false;
    file->hidden = false;
    return true;
}

bool RemoveFile(const std::string& path) {
    auto& undeletable = TheVolume().undeletable;
    if (std::find(undeletable.begin(), undeletable.end(), path) != undeletable.end()) return false;
    const memfs::File* file = memfs::Find(path);
    if (file == nullptr || file->folder || file->readOnly) return false;
    TheVolume().files.erase(path);
    return true;
}

void InputImage::Unmap() {}
void InputImage::CloseSource() {}

LoadStatus LoadWholeFile(const std::string& path, std::uint64_t maxBytes, InputImage& image,
                         FileIdentity& identity, std::string& reason) {
    const memfs::File* file = memfs::Find(path);
    if (file == nullptr || file->folder) {
        reason = file == nullptr ? "No such file or directory" : "it is a folder, not a file";
        return LoadStatus::Failed;
    }
    if (file->bytes.size() > maxBytes) return LoadStatus::TooLarge;
    // Exactly the file's size, so that the sanitizers catch any read past it.
    image.Hold(std::vector<std::uint8_t>(file->bytes.begin(), file->bytes.end()));
    // The source is the file's node: CopyFrom finds the file by it.
    image.HoldSource(static_cast<std::intptr_t>(file->node));
    identity = {1, file->node, true};
    return LoadStatus::Ok;
}

NativeFile::OpenStatus NativeFile::OpenEmpty(const std::string& path, const FileIdentity& protect,
                                             std::string& reason) {
    std::string ignored;
    Close(ignored);
    memfs::File* file = FindMutable(path);
    if (file != nullptr && file->folder) {
        reason = "Is a directory";
        return OpenStatus::Failed;
    }
    if (file != nullptr && FileIdentity{1, file->node, true}.SameAs(protect)) {
        return OpenStatus::IsProtected;
    }
    if (file != nullptr && file->readOnly) {
        reason = "Permission denied";
        return OpenStatus::Failed;
    }
    memfs::Put(path, {});
    memfs::Handles().push_back(path);
    handle_ = static_cast<std::intptr_t>(memfs::Handles().size() - 1);
    return OpenStatus::Ok;
}

bool NativeFile::WriteAt(std::int64_t offset, const std::uint8_t* data, std::size_t size,
                         std::string& reason) {
    auto& space = TheVolume().spaceLeft;
    if (space && *space < size) {
        reason = "No space left on device";
        return false;
    }
    if (space) *space -= size;
    memfs::File* file = FindMutable(memfs::Handles()[static_cast<std::size_t>(handle_)]);
    if (file == nullptr) {
        reason = "the file vanished";
        return false;
    }
    const auto end = static_cast<std::size_t>(offset) + size;
    if (file->bytes.size() < end) file->bytes.resize(end);
    std::copy(data, data + size, file->bytes.begin() + offset);
    return true;
}

std::size_t NativeFile::CopyFrom(const InputImage& image, std::int64_t fromOffset,
                                 std::int64_t toOffset, std::size_t size) {
    if (handle_ == kNoHandle) return 0;
    memfs::Volume& volume = TheVolume();
    const memfs::File* from = nullptr;
    for (const auto& [path, file] : volume.files) {
        if (static_cast<std::intptr_t>(file.node) == image.Source()) from = &file;
    }
    memfs::File* to = FindMutable(memfs::Handles()[static_cast<std::size_t>(handle_)]);
    if (from == nullptr || to == nullptr || to == from) return 0;
    // As far as the copy may go, the disk has room and the input has bytes.
    std::uint64_t count = size;
    if (volume.copyLeft) count = std::min(count, *volume.copyLeft);
    if (volume.spaceLeft) count = std::min(count, *volume.spaceLeft);
    const auto available = static_cast<std::uint64_t>(from->bytes.size());
    const auto start = static_cast<std::uint64_t>(fromOffset);
    count = std::min(count, start < available ? available - start : 0);
    if (count == 0) return 0;
    const auto end = static_cast<std::size_t>(toOffset) + static_cast<std::size_t>(count);
    if (to->bytes.size() < end) to->bytes.resize(end);
    std::copy_n(from->bytes.begin() + fromOffset, count, to->bytes.begin() + toOffset);
    if (volume.copyLeft) *volume.copyLeft -= count;
    if (volume.spaceLeft) *volume.spaceLeft -= count;
    volume.copied += count;
    return static_cast<std::size_t>(count);
}

bool NativeFile::Close(std::string&) {
    handle_ = kNoHandle;
    return true;
}

std::string PathForNotice(const std::string& path) { return path; }

}  // namespace seqwright::fs
