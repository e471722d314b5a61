#include "OutputFile.h"

namespace seqwright {

fs::NativeFile::OpenStatus OutputFile::Open(const std::string& path,
                                            const fs::FileIdentity& protect) {
    path_ = path;
    pending_ = {};
    return file_.OpenEmpty(path, protect, reason_);
}

bool OutputFile::WriteAt(std::int64_t offset, std::span<const std::uint8_t> bytes) {
    const bool continuesPending =
        !pending_.empty() &&
        offset == pendingOffset_ + static_cast<std::int64_t>(pending_.size()) &&
        bytes.data() == pending_.data() + pending_.size();
    if (continuesPending) {
        pending_ = {pending_.data(), pending_.size() + bytes.size()};
        return true;
    }
    if (!Flush()) return false;
    pending_ = bytes;
    pendingOffset_ = offset;
    return true;
}

bool OutputFile::Flush() {
    if (pending_.empty()) return true;
    const bool ok = file_.WriteAt(pendingOffset_, pending_.data(), pending_.size(), reason_);
    pending_ = {};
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
