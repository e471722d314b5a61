#include "OutputFile.h"

#include <functional>

#include "PartialFiles.h"

namespace seqwright {

namespace {

// Name clashes are settled by picking another random name; this many in a
// row mean something else is wrong.
constexpr int kNameAttempts = 16;

}  // namespace

OutputFile::~OutputFile() { Discard(); }

OutputFile::OpenStatus OutputFile::Open(const std::string& path, const ProtectedFiles& protect) {
    Discard();
    path_ = path;
    pending_ = {};
    moveFailed_ = false;
    identity_ = {};
    clash_ = protect.OfEntryOrTarget(path);
    if (clash_.Any()) return OpenStatus::IsProtected;
    // The entry itself: a link to a folder is replaced as any link is.
    if (fs::IsFolderEntry(path)) {
        reason_ = "a folder of that name is in the way";
        return OpenStatus::Failed;
    }
    // Found out now, not after the whole run has been written.
    if (!fs::CanReplace(path, reason_)) return OpenStatus::Failed;
    for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
        const std::string partial = PartialPathFor(path);
        switch (file_.CreateNew(partial, reason_)) {
            case fs::NativeFile::CreateStatus::Ok:
                partialPath_ = partial;
                return OpenStatus::Ok;
            case fs::NativeFile::CreateStatus::Failed:
                return OpenStatus::Failed;
            case fs::NativeFile::CreateStatus::Exists:
                break;
        }
    }
    reason_ = "no free name for a temporary file was found beside it";
    return OpenStatus::Failed;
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

bool OutputFile::Commit() {
    if (partialPath_.empty()) return false;
    if (!Flush() || !file_.Sync(reason_)) return false;
    const fs::FileIdentity identity = file_.Identity();
    if (!file_.MoveTo(path_, reason_)) {
        moveFailed_ = true;
        return false;
    }
    partialPath_.clear();
    identity_ = identity;
    return true;
}

bool OutputFile::Discard() {
    pending_ = {};
    if (partialPath_.empty()) return true;
    const bool removed = file_.Remove();
    if (removed) partialPath_.clear();
    return removed;
}

}  // namespace seqwright
