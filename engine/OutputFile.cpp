#include "OutputFile.h"

#include <functional>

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

// How much of the pending run the file layer copied from the input file.
std::size_t OutputFile::CopyPendingFromSource() {
    if (source_ == nullptr) return 0;
    const auto image = source_->Bytes();
    const std::less_equal<const std::uint8_t*> notAfter;
    const bool withinImage =
        notAfter(image.data(), pending_.data()) &&
        notAfter(pending_.data() + pending_.size(), image.data() + image.size());
    if (!withinImage) return 0;
    return file_.CopyFrom(*source_, pending_.data() - image.data(), pendingOffset_,
                          pending_.size());
}

bool OutputFile::Flush() {
    if (pending_.empty()) return true;
    // Whatever the copy left, refused or cut short, is written from the image.
    const std::size_t copied = CopyPendingFromSource();
    const bool ok = copied == pending_.size() ||
                    file_.WriteAt(pendingOffset_ + static_cast<std::int64_t>(copied),
                                  pending_.data() + copied, pending_.size() - copied, reason_);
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
