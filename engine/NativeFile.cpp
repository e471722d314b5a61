// The parts of NativeFile that are the same on every platform: ownership of
// the handle. Opening, writing and closing live with each file layer.

#include <utility>

#include "FileSystem.h"

namespace seqwright::fs {

NativeFile::NativeFile(NativeFile&& other) noexcept
    : handle_(std::exchange(other.handle_, kNoHandle)) {}

NativeFile& NativeFile::operator=(NativeFile&& other) noexcept {
    if (this != &other) {
        std::string ignored;
        Close(ignored);
        handle_ = std::exchange(other.handle_, kNoHandle);
    }
    return *this;
}

NativeFile::~NativeFile() {
    std::string ignored;
    Close(ignored);
}

}  // namespace seqwright::fs
