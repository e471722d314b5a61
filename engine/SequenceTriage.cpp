#include "SequenceTriage.h"

#include <algorithm>
#include <charconv>
#include <string_view>

#include "ByteWork.h"
#include "RunObserver.h"
#include "Salvage.h"
#include "ShownPath.h"

namespace seqwright {

const RepairOptions SequenceTriage::kNoOptions{};

void SequenceTriage::BeginFile(std::span<const std::uint8_t> image, std::string inputFolder,
                               OutputFile& fixedFile, RunDisplay& display,
                               const ProtectedFiles& protect, const RepairOptions& options,
                               RunObserver* observer) {
    *this = SequenceTriage();
    image_ = image;
    inputFolder_ = std::move(inputFolder);
    fixedFile_ = &fixedFile;
    display_ = &display;
    protect_ = protect;
    options_ = &options;
    observer_ = observer;
}

// Set at every chunk: composed in place, without a string on the heap.
void SequenceTriage::ShowCounts(std::int32_t trackCount) {
    static constexpr std::string_view kTracks = "Track Count: ";
    static constexpr std::string_view kHeaders = "\r\nHeader Count: ";
    constexpr std::ptrdiff_t kNumber = 11;  // the longest 32-bit number, sign included
    char text[kTracks.size() + kNumber + kHeaders.size() + kNumber];
    char* end = std::copy(kTracks.begin(), kTracks.end(), text);
    end = std::to_chars(end, end + kNumber, trackCount).ptr;
    end = std::copy(kHeaders.begin(), kHeaders.end(), end);
    end = std::to_chars(end, end + kNumber, headerCount_).ptr;
    display_->SetStatusText(std::string_view(text, static_cast<std::size_t>(end - text)));
    display_->RepaintStatusText();
}

void SequenceTriage::TrackFound(std::int32_t offset) {
    if (options_->playableCopies) trackOffsets_.push_back(offset);
    if (headerCount_ == 0 && trackCount_ == 0) firstTrackStart_ = offset;
    ++trackCount_;
    ShowCounts(trackCount_);
}

void SequenceTriage::HeaderFound(std::int32_t offset) {
    if (headerCount_ > 0) {
        FlushSequence(offset);
    } else if (trackCount_ > 0) {
        SaveHeaderless(offset, true);
    }
    if (options_->playableCopies) {
        trackOffsets_.clear();
        std::erase_if(unknownIds_, [offset](std::int32_t place) { return place < offset; });
    }
    sequenceStart_ = offset;
    trackCount_ = 0;
    ++headerCount_;
    ShowCounts(0);
}

void SequenceTriage::TrailerFound(std::int32_t offset) {
    trailerSeen_ = true;
    if (offset > sequenceStart_) FlushSequence(offset);
    if (Stopped()) return;
    // The whole chunk, as its length claims, but never past the image.
    const auto available = static_cast<std::int64_t>(image_.size()) - offset;
    std::int64_t size = available;
    if (available >= 8) {
        size = std::min<std::int64_t>(
            available, 8 + std::int64_t{ByteWork::ReadBigEndian(image_, offset + 4)});
    }
    if (!WriteFixed(
            image_.subspan(static_cast<std::size_t>(offset), static_cast<std::size_t>(size))))
        return;
    if (observer_ != nullptr) {
        TrailerCopied copied{offset, std::nullopt, static_cast<std::int32_t>(size)};
        if (available >= 8) {
            copied.claimedLength =
                ByteWork::ReadUint32(image_, static_cast<std::size_t>(offset) + 4);
        }
        observer_->OnTrailer(copied);
    }
}

void SequenceTriage::UnknownIdFound(std::int32_t offset) {
    if (options_->playableCopies) unknownIds_.push_back(offset);
}

void SequenceTriage::EndOfImage() {
    if (headerCount_ == 0) {
        if (trackCount_ > 0) SaveHeaderless(static_cast<std::int32_t>(image_.size()), false);
        if (!Stopped()) display_->ShowNotice("No trailer chunk found. The FIXED file is empty.");
        return;
    }
    ++sequenceNumber_;
    ++droppedCount_;
    const auto sequence = image_.subspan(static_cast<std::size_t>(sequenceStart_));
    if (!WriteSequenceFiles(sequence)) return;
    display_->ShowNotice("Error found in chunk " + std::to_string(headerCount_) +
                         "; no trailer chunk follows." + DroppedNoticeEnd());
    Settled(static_cast<std::int32_t>(sequence.size()), false, false);
}

void SequenceTriage::FlushSequence(std::int32_t endOffset) {
    ++sequenceNumber_;
    // The image stays unchanged for the whole run, so the sequence is written
    // straight from it: no copy is needed.
    const auto sequence = image_.subspan(static_cast<std::size_t>(sequenceStart_),
                                         static_cast<std::size_t>(endOffset - sequenceStart_));
    const bool kept = trackCount_ == kSoundTrackCount;
    if (display_->Create1SeqTicked() || !kept) {
        if (!WriteSequenceFiles(sequence)) return;
    }
    if (kept) {
        if (WriteFixed(sequence)) Settled(static_cast<std::int32_t>(sequence.size()), true, true);
        return;
    }
    ++droppedCount_;
    display_->ShowNotice("Error found in chunk " + std::to_string(headerCount_) + "; only " +
                         std::to_string(trackCount_) + " tracks." + DroppedNoticeEnd());
    Settled(static_cast<std::int32_t>(sequence.size()), false, true);
}

// Track chunks before the first header chunk have lost their header: they
// are sequence 0, never kept (nothing could play them in the FIXED file),
// and saved from the first of them up to endOffset.
void SequenceTriage::SaveHeaderless(std::int32_t endOffset, bool endedByChunk) {
    // SequenceNumber is still 0: no sequence has been flushed before.
    sequenceStart_ = firstTrackStart_;
    const auto sequence = image_.subspan(static_cast<std::size_t>(sequenceStart_),
                                         static_cast<std::size_t>(endOffset - sequenceStart_));
    ++droppedCount_;
    if (!WriteSequenceFiles(sequence)) return;
    display_->ShowNotice("Error found in chunk 0; no header chunk." + DroppedNoticeEnd());
    Settled(static_cast<std::int32_t>(sequence.size()), false, endedByChunk);
}

void SequenceTriage::Settled(std::int32_t length, bool kept, bool endedByTrailer) {
    if (observer_ == nullptr) return;
    const bool hasHeader = headerCount_ > 0;
    SequenceSettled settled{.number = sequenceNumber_,
                            .offset = sequenceStart_,
                            .length = length,
                            .tracks = trackCount_,
                            .headerTracks = std::nullopt,
                            .hasHeader = hasHeader,
                            .kept = kept,
                            .endedByTrailer = endedByTrailer};
    // A header chunk claims a count only when its data holds the field: one
    // shorter than 6 bytes would lend the next chunk's bytes.
    if (hasHeader && length >= 12 &&
        ByteWork::ReadUint32(image_, static_cast<std::size_t>(sequenceStart_) + 4) >= 6) {
        settled.headerTracks = ByteWork::ReadBigEndian(image_, sequenceStart_ + 10, 2);
    }
    observer_->OnSequence(settled);
}

std::string SequenceTriage::SequenceFilePath() const {
    return inputFolder_ + "smf_" + std::to_string(sequenceNumber_) + ".mid";
}

std::string SequenceTriage::PlayableCopyPath() const {
    return inputFolder_ + "smf_" + std::to_string(sequenceNumber_) + " playable.mid";
}

std::string SequenceTriage::Shown(const std::string& path) const {
    return ShownPath(path, inputFolder_, options_->shownFolder);
}

std::string SequenceTriage::QuotedNoticePath() const {
    return '"' + fs::PathForNotice(Shown(SequenceFilePath())) + '"';
}

std::string SequenceTriage::DroppedNoticeEnd() const {
    // A sequence file that was not written is not promised.
    return sequenceFileSkipped_ ? " Sequence will be deleted from FIXED file."
                                : " Sequence will be deleted from FIXED file but will be "
                                  "retained as file " +
                                      QuotedNoticePath();
}

// An input named like a sequence file or its playable copy (the one repaired
// or a later one): writing over it would destroy every other sequence it
// holds. A file that an earlier repair of the batch wrote stays too: it is
// that repair's result.
void SequenceTriage::SkipSequenceFile(OutputKind kind, const std::string& path,
                                      const Clash& clash) {
    if (kind == OutputKind::Sequence) sequenceFileSkipped_ = true;
    const std::string shown = Shown(path);
    display_->ShowNotice(
        (kind == OutputKind::Playable ? "The playable copy of sequence " : "Sequence ") +
        std::to_string(sequenceNumber_) + " was not saved as \"" + shown + "\": that file is " +
        WhatItIs(clash) + ", " + WhyItStays(clash) + ".");
    if (observer_ != nullptr) {
        observer_->OnFileSkipped(kind, sequenceNumber_, shown, "it is " + WhatItIs(clash));
    }
}

bool SequenceTriage::WriteSequenceFiles(std::span<const std::uint8_t> sequence) {
    const WriteOutcome outcome =
        WriteSequenceFile(OutputKind::Sequence, SequenceFilePath(), sequence);
    if (outcome != WriteOutcome::Written) return outcome == WriteOutcome::Skipped;
    return !options_->playableCopies || WritePlayableCopy(sequence);
}

bool SequenceTriage::WritePlayableCopy(std::span<const std::uint8_t> sequence) {
    SequenceLayout layout;
    layout.startsWithHeader = headerCount_ > 0;
    layout.tracks.reserve(trackOffsets_.size());
    for (const std::int32_t track : trackOffsets_) layout.tracks.push_back(track - sequenceStart_);
    const std::int64_t end =
        std::int64_t{sequenceStart_} + static_cast<std::int64_t>(sequence.size());
    for (const std::int32_t place : unknownIds_) {
        if (place >= sequenceStart_ && place < end)
            layout.unknownIds.push_back(place - sequenceStart_);
    }
    const SalvagedSequence salvaged = SalvageSequence(sequence, layout, sequenceStart_);
    const std::string path = PlayableCopyPath();
    const WriteOutcome outcome = WriteSequenceFile(OutputKind::Playable, path, salvaged.bytes);
    if (outcome != WriteOutcome::Written) return outcome == WriteOutcome::Skipped;
    if (observer_ != nullptr) {
        observer_->OnPlayableCopy(sequenceNumber_, Shown(path), salvaged.account);
    }
    return true;
}

SequenceTriage::WriteOutcome SequenceTriage::WriteSequenceFile(
    OutputKind kind, const std::string& path, std::span<const std::uint8_t> bytes) {
    const bool playable = kind == OutputKind::Playable;
    const std::string what = playable ? "playable copy" : "sequence file";
    if (kind == OutputKind::Sequence) sequenceFileSkipped_ = false;
    OutputFile file;
    switch (file.Open(path, protect_)) {
        case OutputFile::OpenStatus::IsProtected:
            SkipSequenceFile(kind, path, file.Clash());
            return WriteOutcome::Skipped;
        case OutputFile::OpenStatus::Failed:
            failure_ =
                "Could not create the " + what + " \"" + Shown(path) + "\": " + file.Reason() + ".";
            return WriteOutcome::Failed;
        case OutputFile::OpenStatus::Ok:
            break;
    }
    if (file.WriteAt(0, bytes) && file.Commit()) {
        written_.push_back(file.Identity());
        if (observer_ != nullptr) observer_->OnFileWritten(kind, sequenceNumber_, Shown(path));
        return WriteOutcome::Written;
    }
    // A file already at the path is left as it was.
    failure_ = (file.MoveFailed() ? "Could not save the " + what + " as \""
                                  : "Could not write the " + what + " \"") +
               Shown(path) + "\": " + file.Reason() + ".";
    file.Discard();
    return WriteOutcome::Failed;
}

bool SequenceTriage::WriteFixed(std::span<const std::uint8_t> bytes) {
    if (!fixedFile_->WriteAt(writePosition_, bytes)) {
        failure_ = "Could not write the FIXED file \"" + Shown(fixedFile_->Path()) +
                   "\": " + fixedFile_->Reason() + ".";
        return false;
    }
    writePosition_ += static_cast<std::int32_t>(bytes.size());
    return true;
}

}  // namespace seqwright
