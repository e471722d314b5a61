/*
 * Implements the file functions of seqwright::fs on a volume held in memory, a map from path to
 * file, so that code calling them runs without a disk. A test fills the volume with Put and sets
 * its lists and limits to make deletions, syncs, moves, writes or copies fail or stop short. An
 * open WritableFile holds an index into the volume's list of open paths, and each write looks its
 * file up again through that path. Everything shares the one volume, so Reset belongs between
 * tests, when no WritableFile is open.
 */
#include "MemoryFileSystem.h"

#include <algorithm>
#include <utility>

#include "FileSystem.h"
#include "PathParts.h"

namespace seqwright::memfs {

namespace {

bool Listed(const std::vector<std::string>& paths, const std::string& path) {
    return std::find(paths.begin(), paths.end(), path) != paths.end();
}

}  // namespace

Volume& TheVolume() {
    static Volume volume;
    return volume;
}

// Drops the list of handles as well. A WritableFile still open would then index a slot that no
// longer exists, even just to close itself.
void Reset() {
    TheVolume() = Volume();
}

// Putting to an existing path replaces the bytes but keeps its node and flags. Node 0 marks a new
// entry, which gets the next number.
void Put(const std::string& path, std::vector<std::uint8_t> bytes) {
    File& file = TheVolume().files[path];
    file.bytes = std::move(bytes);
    if (file.node == 0) file.node = TheVolume().nextNode++;
}

// Folders are found too, so callers that want a file check the folder flag themselves.
const File* Find(const std::string& path) {
    const auto found = TheVolume().files.find(path);
    return found == TheVolume().files.end() ? nullptr : &found->second;
}

namespace {

File* FindMutable(const std::string& path) {
    const auto found = TheVolume().files.find(path);
    return found == TheVolume().files.end() ? nullptr : &found->second;
}

// Slots are cleared on closing but not removed, so the indexes held by other open files stay
// right.
std::vector<std::string>& Handles() { return TheVolume().handles; }

bool Held(const std::string& path) { return Listed(Handles(), path); }

// The final path of an output whose temporary file is at path.
std::string FinalPathOf(const std::string& path) {
    // With this, a test names the final path in failSyncOf without knowing the temporary one:
    // "a.mfb.partial-7" gives "a.mfb". A path without the mark comes back as it is.
    const auto mark = path.rfind(".partial-");
    return mark == std::string::npos ? path : path.substr(0, mark);
}

}  // namespace

}  // namespace seqwright::memfs

namespace seqwright::fs {

using memfs::FindMutable;
using memfs::Handles;
using memfs::Held;
using memfs::Listed;
using memfs::TheVolume;

// No links here: a file's one name leads to it.
FileIdentity IdentityOfFile(const std::string& path) {
    // A missing path and a folder both give the empty identity. For a file it is built as in
    // LoadWholeFile, so an input and an output can be compared.
    const memfs::File* file = memfs::Find(path);
    return file != nullptr && !file->folder ? FileIdentity{1, file->node, true} : FileIdentity{};
}

FileIdentity IdentityOfEntry(const std::string& path) { return IdentityOfFile(path); }

// A hidden file counts as not ordinary, while a read-only one still does.
bool IsOrdinaryFile(const std::string& path) {
    const memfs::File* file = memfs::Find(path);
    return file != nullptr && !file->folder && !file->hidden;
}

// Refuses read-only files, which is why RemoveClearingReadOnly clears the flag before calling it.
bool RemoveFile(const std::string& path) {
    if (Listed(TheVolume().undeletable, path)) return false;
    const memfs::File* file = memfs::Find(path);
    if (file == nullptr || file->folder || file->readOnly) return false;
    TheVolume().files.erase(path);
    return true;
}

// As on Windows, of a file with one name: archive alone, even when the
// deletion then fails.
bool RemoveClearingReadOnly(const std::string& path) {
    memfs::File* file = FindMutable(path);
    if (file == nullptr) return false;
    file->readOnly = false;
    file->hidden = false;
    return RemoveFile(path);
}

bool IsFolderEntry(const std::string& path) {
    const memfs::File* file = memfs::Find(path);
    return file != nullptr && file->folder;
}

// Sets failure only when it returns false. A path with no file counts as replaceable.
bool CanReplace(const std::string& path, Failure& failure) {
    if (!Listed(TheVolume().undeletable, path)) return true;
    failure = {Failure::Kind::System, 0, "the file is in use"};
    return false;
}

std::size_t NameLimit(const std::string&) { return 255; }

// The folder must end with the separator. With '/' as separator, "d/" lists "d/a.mfb" as "a.mfb"
// and skips "d/e/b.mfb", which has another separator further on. Names are added to what the
// vector already holds, and an unknown folder adds none.
bool ListFolder(const std::string& folder, std::vector<std::string>& names) {
    for (const auto& [path, file] : TheVolume().files) {
        if (path.size() > folder.size() && path.starts_with(folder) &&
            path.find(MFB::kPathSeparator, folder.size()) == std::string::npos) {
            names.push_back(path.substr(folder.size()));
        }
    }
    return true;
}

bool RemoveUnheldFile(const std::string& path) { return !Held(path) && RemoveFile(path); }

// Nothing to release: the image holds its own copy of the bytes, and its source is just a node
// number.
void InputImage::Unmap() {}
void InputImage::CloseSource() {}

Failure LoadWholeFile(const std::string& path, std::uint64_t maxBytes, InputImage& image,
                      FileIdentity& identity) {
    const memfs::File* file = memfs::Find(path);
    if (file == nullptr) return {Failure::Kind::System, 2, "No such file or directory"};
    if (file->folder) return {Failure::Kind::NotOrdinary, 0, {}, Failure::Found::Folder};
    // A file of exactly maxBytes is still loaded. The image and identity are left alone on every
    // failure.
    if (file->bytes.size() > maxBytes) return {Failure::Kind::TooLarge, 0, {}, Failure::Found::TooLarge};
    // Exactly the file's size, so that the sanitizers catch any read past it.
    image.Hold(std::vector<std::uint8_t>(file->bytes.begin(), file->bytes.end()));
    // The source is the file's node: CopyFrom finds the file by it.
    image.HoldSource(static_cast<std::intptr_t>(file->node));
    identity = {1, file->node, true};
    return {};
}

Failure WritableFile::CreateNew(const std::string& path) {
    // An object used a second time gives up its earlier slot first.
    Failure ignored;
    Close(ignored);
    if (memfs::Find(path) != nullptr) return {Failure::Kind::Exists, 17, "File exists"};
    memfs::Put(path, {});
    Handles().push_back(path);
    handle_ = static_cast<std::intptr_t>(Handles().size() - 1);
    // Kept beside the slot because Close clears the slot, and Remove still needs the name after
    // closing.
    path_ = path;
    return {};
}

bool WritableFile::WriteAt(std::int64_t offset, const std::uint8_t* data, std::size_t size,
                         Failure& failure) {
    auto& space = TheVolume().spaceLeft;
    // All or nothing: with 10 bytes left, a write of 8 leaves 2, and a following write of 3 fails
    // without storing any. Overwriting old bytes uses up space too.
    if (space && *space < size) {
        failure = {Failure::Kind::System, 28, "No space left on device"};
        return false;
    }
    if (space) *space -= size;
    memfs::File* file = FindMutable(Handles()[static_cast<std::size_t>(handle_)]);
    if (file == nullptr) {
        failure = {Failure::Kind::System, 0, "the file vanished"};
        return false;
    }
    // A write past the end fills the gap with zeros: 3 bytes at offset 4 of an empty file make it
    // 7 long.
    const auto end = static_cast<std::size_t>(offset) + size;
    if (file->bytes.size() < end) file->bytes.resize(end);
    std::copy(data, data + size, file->bytes.begin() + offset);
    return true;
}

void WritableFile::StartWriting(std::int64_t, std::size_t) {}

bool WritableFile::Sync(Failure& failure) {
    if (Listed(TheVolume().failSyncOf, memfs::FinalPathOf(path_))) {
        failure = {Failure::Kind::System, 5, "Input/output error"};
        return false;
    }
    return true;
}

bool WritableFile::MoveTo(const std::string& finalPath, Failure& failure) {
    const memfs::File* target = memfs::Find(finalPath);
    // Checked before anything changes, so after a failure the temporary file is still there and
    // the handle still open.
    if (Listed(TheVolume().failMoveTo, finalPath) || Listed(TheVolume().undeletable, finalPath) ||
        (target != nullptr && target->folder)) {
        failure = target != nullptr && target->folder
                      ? Failure{Failure::Kind::System, 21, "Is a directory"}
                      : Failure{Failure::Kind::System, 13, "Permission denied"};
        return false;
    }
    // The file takes its node along, so its identity survives the move, and whatever was at
    // finalPath is replaced. path_ keeps the temporary name, so a later Remove does not touch the
    // moved file.
    memfs::File moved = TheVolume().files.at(path_);
    TheVolume().files.erase(path_);
    TheVolume().files[finalPath] = std::move(moved);
    Failure ignored;
    Close(ignored);
    return true;
}

bool WritableFile::Remove() {
    Failure ignored;
    Close(ignored);
    return RemoveFile(path_);
}

std::size_t WritableFile::CopyFrom(const InputImage& image, std::int64_t fromOffset,
                                 std::int64_t toOffset, std::size_t size) {
    if (handle_ == kNoHandle) return 0;
    memfs::Volume& volume = TheVolume();
    const memfs::File* from = nullptr;
    // Found by node, not by path, so the source is still found after a rename, and not once it is
    // deleted.
    for (const auto& [path, file] : volume.files) {
        if (static_cast<std::intptr_t>(file.node) == image.Source()) from = &file;
    }
    memfs::File* to = FindMutable(memfs::Handles()[static_cast<std::size_t>(handle_)]);
    if (from == nullptr || to == nullptr || to == from) return 0;
    // As far as the copy may go, the disk has room and the input has bytes.
    std::uint64_t count = size;
    // Unlike WriteAt, this copies what fits. For 4096 bytes from offset 2500 of a 3000-byte file
    // with copyLeft at 1000, count falls to 1000, then to 500. An offset past the end gives 0
    // instead of wrapping round.
    if (volume.copyLeft) count = std::min(count, *volume.copyLeft);
    if (volume.spaceLeft) count = std::min(count, *volume.spaceLeft);
    const auto available = static_cast<std::uint64_t>(from->bytes.size());
    const auto start = static_cast<std::uint64_t>(fromOffset);
    count = std::min(count, start < available ? available - start : 0);
    if (count == 0) return 0;
    const auto end = static_cast<std::size_t>(toOffset) + static_cast<std::size_t>(count);
    if (to->bytes.size() < end) to->bytes.resize(end);
    std::copy_n(from->bytes.begin() + fromOffset, count, to->bytes.begin() + toOffset);
    // Both limits shrink by what was really copied, and copied adds it up so a test can see that
    // this path was used.
    if (volume.copyLeft) *volume.copyLeft -= count;
    if (volume.spaceLeft) *volume.spaceLeft -= count;
    volume.copied += count;
    return static_cast<std::size_t>(count);
}

FileIdentity WritableFile::Identity() const {
    if (handle_ == kNoHandle) return {};
    return IdentityOfFile(Handles()[static_cast<std::size_t>(handle_)]);
}

// Calling it again does no harm, as the handle is already kNoHandle. It cannot fail, so callers
// here ignore the failure.
bool WritableFile::Close(Failure&) {
    if (handle_ != kNoHandle) Handles()[static_cast<std::size_t>(handle_)].clear();
    handle_ = kNoHandle;
    return true;
}

std::string PathForNotice(const std::string& path) { return path; }

}  // namespace seqwright::fs
