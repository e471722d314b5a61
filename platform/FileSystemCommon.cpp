// What the file layers share: ownership of an open output file and of the
// input image. Opening, mapping, writing and closing live with each layer.

#include <utility>

#include "FileSystem.h"

namespace seqwright::fs {

// The source is left with kNoHandle, so its destructor closes nothing and the handle has one
// owner.
WritableFile::WritableFile(WritableFile&& other) noexcept
    : handle_(std::exchange(other.handle_, kNoHandle)), path_(std::move(other.path_)) {}

WritableFile& WritableFile::operator=(WritableFile&& other) noexcept {
    if (this != &other) {
        // The file held so far is closed before its handle is overwritten, or it would leak; a
        // failure to close it is dropped.
        Failure ignored;
        Close(ignored);
        handle_ = std::exchange(other.handle_, kNoHandle);
        path_ = std::move(other.path_);
    }
    return *this;
}

// Closes but does not delete: a file neither moved nor removed stays under the name it was created
// with.
WritableFile::~WritableFile() {
    Failure ignored;
    Close(ignored);
}

InputImage::InputImage(InputImage&& other) noexcept
    : buffer_(std::move(other.buffer_)),
      mapped_(std::exchange(other.mapped_, nullptr)),
      mappedSize_(std::exchange(other.mappedSize_, 0)),
      source_(std::exchange(other.source_, kNoSource)) {}

InputImage& InputImage::operator=(InputImage&& other) noexcept {
    if (this != &other) {
        Release();
        buffer_ = std::move(other.buffer_);
        mapped_ = std::exchange(other.mapped_, nullptr);
        mappedSize_ = std::exchange(other.mappedSize_, 0);
        source_ = std::exchange(other.source_, kNoSource);
    }
    return *this;
}

InputImage::~InputImage() { Release(); }

void InputImage::Hold(std::vector<std::uint8_t> bytes) {
    Release();
    buffer_ = std::move(bytes);
}

// Takes over the mapping, which Release later unmaps with this size. Call it before HoldSource:
// its Release would close a source already held.
void InputImage::HoldMapping(const std::uint8_t* start, std::size_t size) {
    Release();
    mapped_ = start;
    mappedSize_ = size;
}

// Replaces only the source and leaves buffer and mapping alone, since the source is held alongside
// the mapping.
void InputImage::HoldSource(std::intptr_t handle) {
    if (source_ != kNoSource) CloseSource();
    source_ = handle;
}

void InputImage::Release() {
    // Unmap and CloseSource read the fields, so these are reset only afterwards; a second Release
    // then finds nothing to free.
    if (mapped_ != nullptr) Unmap();
    if (source_ != kNoSource) CloseSource();
    mapped_ = nullptr;
    mappedSize_ = 0;
    source_ = kNoSource;
    buffer_.clear();
}

}  // namespace seqwright::fs
