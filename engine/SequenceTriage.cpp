#include "SequenceTriage.h"

#include <algorithm>
#include <charconv>
#include <string_view>

#include "ByteWork.h"
#include "RunObserver.h"

namespace seqwright {

const RepairOptions SequenceTriage::kNoOptions{};

void SequenceTriage::BeginFile(std::span<const std::uint8_t> image, std::string inputFolder,
                               OutputFile& fixedFile, RunDisplay& display, fs::FileIdentity input,
                               const RepairOptions& options, RunObserver* observer) {
    *this = SequenceTriage();
    image_ = image;
    inputFolder_ = std::move(inputFolder);
    fixedFile_ = &fixedFile;
    display_ = &display;
    input_ = input;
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

void SequenceTriage::TrackFound(std::int32_t) {
    ++trackCount_;
    ShowCounts(trackCount_);
}

void SequenceTriage::HeaderFound(std::int32_t offset) {
    if (headerCount_ > 0) FlushSequence(offset);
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
                static_cast<std::uint32_t>(ByteWork::ReadBigEndian(image_, offset + 4, 2)) << 16 |
                static_cast<std::uint32_t>(ByteWork::ReadBigEndian(image_, offset + 6, 2));
        }
        observer_->OnTrailer(copied);
    }
}

void SequenceTriage::EndOfImage() {
    if (headerCount_ == 0) {
        display_->ShowNotice("No trailer chunk found. The FIXED file is empty.");
        return;
    }
    ++sequenceNumber_;
    ++droppedCount_;
    const auto sequence = image_.subspan(static_cast<std::size_t>(sequenceStart_));
    if (!WriteSequenceFile(sequence)) return;
    display_->ShowNotice("Error found in chunk " + std::to_string(headerCount_) +
                         "; no trailer chunk follows. Sequence will be deleted from FIXED file "
                         "but will be retained as file " +
                         QuotedNoticePath());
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
        if (!WriteSequenceFile(sequence)) return;
    }
    if (kept) {
        if (WriteFixed(sequence)) Settled(static_cast<std::int32_t>(sequence.size()), true, true);
        return;
    }
    ++droppedCount_;
    display_->ShowNotice("Error found in chunk " + std::to_string(headerCount_) + "; only " +
                         std::to_string(trackCount_) +
                         " tracks. Sequence will be deleted from FIXED file but will be "
                         "retained as file " +
                         QuotedNoticePath());
    Settled(static_cast<std::int32_t>(sequence.size()), false, true);
}

void SequenceTriage::Settled(std::int32_t length, bool kept, bool endedByTrailer) {
    if (observer_ == nullptr) return;
    SequenceSettled settled{sequenceNumber_, sequenceStart_, length,        trackCount_,
                            std::nullopt,    kept,           endedByTrailer};
    // Before the first header chunk the bytes have no header to claim a count.
    if (headerCount_ > 0 && length >= 12) {
        settled.headerTracks = ByteWork::ReadBigEndian(image_, sequenceStart_ + 10, 2);
    }
    observer_->OnSequence(settled);
}

std::string SequenceTriage::SequenceFilePath() const {
    return inputFolder_ + "smf_" + std::to_string(sequenceNumber_) + ".mid";
}

std::string SequenceTriage::QuotedNoticePath() const {
    return '"' + fs::PathForNotice(SequenceFilePath()) + '"';
}

bool SequenceTriage::WriteSequenceFile(std::span<const std::uint8_t> bytes) {
    const std::string path = SequenceFilePath();
    OutputFile file;
    switch (file.Open(path, input_)) {
        case fs::NativeFile::OpenStatus::IsProtected:
            // An input named like a sequence file: it already holds the
            // sequence, and writing over it would destroy every other one.
            display_->ShowNotice("Sequence " + std::to_string(sequenceNumber_) +
                                 " was not saved as \"" + path +
                                 "\": that file is the input file itself, which is never written.");
            if (observer_ != nullptr) {
                observer_->OnFileSkipped(OutputKind::Sequence, sequenceNumber_, path,
                                         "it is the input file itself");
            }
            return true;
        case fs::NativeFile::OpenStatus::Failed:
            failure_ =
                "Could not create the sequence file \"" + path + "\": " + file.Reason() + ".";
            return false;
        case fs::NativeFile::OpenStatus::Ok:
            break;
    }
    if (file.WriteAt(0, bytes) && file.Close()) {
        if (observer_ != nullptr)
            observer_->OnFileWritten(OutputKind::Sequence, sequenceNumber_, path);
        return true;
    }
    failure_ = "Could not write the sequence file \"" + path + "\": " + file.Reason() + ".";
    file.Close();
    fs::RemoveFile(path);
    return false;
}

bool SequenceTriage::WriteFixed(std::span<const std::uint8_t> bytes) {
    if (!fixedFile_->WriteAt(writePosition_, bytes)) {
        failure_ = "Could not write the FIXED file \"" + fixedFile_->Path() +
                   "\": " + fixedFile_->Reason() + ".";
        return false;
    }
    writePosition_ += static_cast<std::int32_t>(bytes.size());
    return true;
}

}  // namespace seqwright
