#include "OutputFile.h"

#include <algorithm>

#include "FailureReason.h"
#include "PartialFiles.h"

namespace seqwright {

namespace {

// Name clashes are settled by picking another random name; this many in a
// row mean something else is wrong.
constexpr int kNameAttempts = 16;

// A run is put in pieces of this size (the last one shorter). Large enough
// that the calls cost nothing beside the bytes, small enough that the disk
// starts early. A piece as small as a short file waits for the sync.
constexpr std::size_t kPiece = std::size_t{4} << 20;
constexpr std::size_t kStartWritingAtLeast = std::size_t{1} << 20;

}  // namespace

OutputFile::~OutputFile() { Discard(); }

bool OutputFile::Failed(OutputStep step, const fs::Failure& failure) {
    fault_ = {ErrorCode::OutputFailed, step, failure.systemError, ReasonOf(failure), {}};
    return false;
}

bool OutputFile::Open(const std::string& path, const ProtectedFiles& protect) {
    // Drops what an earlier Open left uncommitted, so one object can serve several outputs in
    // turn.
    Discard();
    path_ = path;
    pending_ = {};
    fault_ = {};
    identity_ = {};
    if (const Clash clash = protect.OfEntryOrTarget(path); clash.Any()) {
        fault_ = {CodeOf(clash), OutputStep::Create, 0, WhatItIs(clash), {}};
        return false;
    }
    // The entry itself: a link to a folder is replaced as any link is.
    if (fs::IsFolderEntry(path)) {
        return Failed(OutputStep::Create,
                      {fs::Failure::Kind::Exists, 0, "a folder of that name is in the way"});
    }
    // Found out now, not after the whole run has been written.
    fs::Failure failure;
    if (!fs::CanReplace(path, failure)) return Failed(OutputStep::Create, failure);
    for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
        const std::string partial = PartialPathFor(path);
        failure = file_.CreateNew(partial);
        if (!failure.Failed()) {
            partialPath_ = partial;
            return true;
        }
        // Only a taken name is worth another try; any other failure ends the loop at once.
        if (failure.kind != fs::Failure::Kind::Exists) return Failed(OutputStep::Create, failure);
    }
    return Failed(OutputStep::Create, {fs::Failure::Kind::Exists, 0,
                                       "no free name for a temporary file was found beside it"});
}

bool OutputFile::WriteAt(std::int64_t offset, std::span<const std::uint8_t> bytes) {
    return Pend(offset, bytes, -1);
}

bool OutputFile::WriteInputRunAt(std::int64_t offset, std::span<const std::uint8_t> run,
                                 std::int64_t inputOffset) {
    return Pend(offset, run, inputOffset);
}

bool OutputFile::Pend(std::int64_t offset, std::span<const std::uint8_t> bytes,
                      std::int64_t inputOffset) {
    const auto pendingSize = static_cast<std::int64_t>(pending_.size());
    const bool continuesPending = !pending_.empty() && pendingInputOffset_ >= 0 &&
                                  inputOffset == pendingInputOffset_ + pendingSize &&
                                  offset == pendingOffset_ + pendingSize;
    if (continuesPending) {
        pending_ = {pending_.data(), pending_.size() + bytes.size()};
        // Out as soon as a piece is whole, while the rest is still walked.
        return Flush(true);
    }
    if (!Flush()) return false;
    pending_ = bytes;
    pendingOffset_ = offset;
    pendingInputOffset_ = inputOffset;
    return true;
}

bool OutputFile::PutPending(std::size_t size, bool copy) {
    const std::size_t copied =
        copy ? file_.CopyFrom(*source_, pendingInputOffset_, pendingOffset_, size) : 0;
    // Whatever the copy left, refused or cut short, is written from the image.
    fs::Failure failure;
    if (copied < size && !file_.WriteAt(pendingOffset_ + static_cast<std::int64_t>(copied),
                                        pending_.data() + copied, size - copied, failure)) {
        return Failed(OutputStep::Write, failure);
    }
    if (size >= kStartWritingAtLeast) file_.StartWriting(pendingOffset_, size);
    return true;
}

bool OutputFile::Flush(bool wholePiecesOnly) {
    const bool copy =
        source_ != nullptr && pendingInputOffset_ >= 0 && pending_.size() >= copyAtLeast_;
    while (!pending_.empty() && !(wholePiecesOnly && pending_.size() < kPiece)) {
        const std::size_t size = std::min(pending_.size(), kPiece);
        if (!PutPending(size, copy)) {
            pending_ = {};
            return false;
        }
        pending_ = pending_.subspan(size);
        pendingOffset_ += static_cast<std::int64_t>(size);
        if (pendingInputOffset_ >= 0) pendingInputOffset_ += static_cast<std::int64_t>(size);
    }
    return true;
}

bool OutputFile::Commit() {
    if (partialPath_.empty()) return false;
    if (!Flush()) return false;
    fs::Failure failure;
    // The sync comes before the rename, or a crash could leave the final name on incomplete data.
    if (!file_.Sync(failure)) return Failed(OutputStep::Write, failure);
    const fs::FileIdentity identity = file_.Identity();
    if (!file_.MoveTo(path_, failure)) return Failed(OutputStep::Save, failure);
    partialPath_.clear();
    // Set only after the move, so Identity() stays unset for an output that never got its final
    // name.
    identity_ = identity;
    return true;
}

bool OutputFile::Discard() {
    pending_ = {};
    if (partialPath_.empty()) return true;
    const bool removed = file_.Remove();
    // After a failed removal the path stays, so the next Discard, at the latest the destructor's,
    // tries again.
    if (removed) partialPath_.clear();
    return removed;
}

}  // namespace seqwright
