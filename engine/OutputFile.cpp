#include "OutputFile.h"

namespace seqwright {

fs::NativeFile::OpenStatus OutputFile::Open(const std::string& path,
                                            const fs::FileIdentity& protect) {
    path_ = path;
    buffer_.clear();
    return file_.OpenEmpty(path, protect, reason_);
}

bool OutputFile::WriteAt(std::int64_t offset, std::span<const std::uint8_t> bytes) {
    const bool continuesBuffer =
        offset == bufferOffset_ + static_cast<std::int64_t>(buffer_.size());
    if (!continuesBuffer || buffer_.size() + bytes.size() > capacity_) {
        if (!Flush()) return false;
    }
    if (bytes.size() >= capacity_) {
        return file_.WriteAt(offset, bytes.data(), bytes.size(), reason_);
    }
    if (buffer_.empty()) {
        buffer_.reserve(capacity_);
        bufferOffset_ = offset;
    }
    buffer_.insert(buffer_.end(), bytes.begin(), bytes.end());
    return true;
}

bool OutputFile::Flush() {
    if (buffer_.empty()) return true;
    const bool ok = file_.WriteAt(bufferOffset_, buffer_.data(), buffer_.size(), reason_);
    buffer_.clear();
    return ok;
}

bool OutputFile::Close() {
    if (!file_.IsOpen()) return true;
    const bool flushed = Flush();
    std::string closeReason;
    const bool closed = file_.Close(closeReason);
    if (flushed && !closed) reason_ = closeReason;
    return flushed && closed;
}

}  // namespace seqwright
