#include "SequenceTriage.h"

#include <algorithm>
#include <charconv>
#include <string_view>

#include "ByteWork.h"
#include "RunObserver.h"
#include "Salvage.h"

namespace seqwright {

namespace {

// The end of the notice about an output that was not written: why the file
// of that name stays as it is.
const char* WhyItStays(ErrorCode code) {
    return code == ErrorCode::EarlierOutput ? "which it does not replace"
                                            : "which is never written";
}

}  // namespace

SequenceTriage::SequenceTriage(std::span<const std::uint8_t> image, const InputNames& names,
                               OutputSink& sink, OutputId fixed, RunDisplay& display,
                               const RepairOptions& options)
    : image_(image),
      names_(names),
      sink_(sink),
      fixed_(fixed),
      display_(display),
      options_(options),
      observer_(options.observer) {}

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
    display_.SetStatusText(std::string_view(text, static_cast<std::size_t>(end - text)));
    display_.RepaintStatusText();
}

void SequenceTriage::TrackFound(std::int32_t offset) {
    if (options_.playableCopies) trackOffsets_.push_back(offset);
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
    if (options_.playableCopies) {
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
            image_.subspan(static_cast<std::size_t>(offset), static_cast<std::size_t>(size)),
            offset))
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
    if (options_.playableCopies) unknownIds_.push_back(offset);
}

void SequenceTriage::EndOfImage() {
    if (headerCount_ == 0) {
        if (trackCount_ > 0) SaveHeaderless(static_cast<std::int32_t>(image_.size()), false);
        if (!Stopped()) display_.ShowNotice("No trailer chunk found. The FIXED file is empty.");
        return;
    }
    ++sequenceNumber_;
    const auto sequence = image_.subspan(static_cast<std::size_t>(sequenceStart_));
    if (!WriteSequenceFiles(sequence)) return;
    // Counted once it is settled, as every dropped sequence is.
    ++droppedCount_;
    display_.ShowNotice("Error found in chunk " + std::to_string(headerCount_) +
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
    if (display_.Create1SeqTicked() || !kept) {
        if (!WriteSequenceFiles(sequence)) return;
    }
    if (kept) {
        if (WriteFixed(sequence, sequenceStart_))
            Settled(static_cast<std::int32_t>(sequence.size()), true, true);
        return;
    }
    ++droppedCount_;
    display_.ShowNotice("Error found in chunk " + std::to_string(headerCount_) + "; only " +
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
    // The bytes before it, from the file's start, may end with the rest of
    // a track whose header was lost with the sequence's: its copy looks.
    if (!WriteSequenceFiles(sequence, sequenceStart_)) return;
    ++droppedCount_;
    display_.ShowNotice("Error found in chunk 0; no header chunk." + DroppedNoticeEnd());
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

std::string SequenceTriage::QuotedNoticePath() const {
    return '"' + sink_.NameForNotice(SequenceFileName(names_.folder, sequenceNumber_)) + '"';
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
                                      const OutputFault& fault) {
    if (kind == OutputKind::Sequence) sequenceFileSkipped_ = true;
    display_.ShowNotice(
        (kind == OutputKind::Playable ? "The playable copy of sequence " : "Sequence ") +
        std::to_string(sequenceNumber_) + " was not saved as \"" + path + "\": that file is " +
        fault.reason + ", " + WhyItStays(fault.code) + ".");
    if (observer_ != nullptr) {
        observer_->OnFileSkipped(kind, sequenceNumber_, path, "it is " + fault.reason);
    }
}

bool SequenceTriage::WriteSequenceFiles(std::span<const std::uint8_t> sequence,
                                        std::int32_t lead) {
    const ErrorCode outcome =
        WriteSequenceFile(OutputKind::Sequence, SequenceFileName(names_.folder, sequenceNumber_),
                          sequence, sequenceStart_);
    if (outcome != ErrorCode::None) return IsRefusal(outcome);
    return !options_.playableCopies || WritePlayableCopy(sequence, lead);
}

bool SequenceTriage::WritePlayableCopy(std::span<const std::uint8_t> sequence, std::int32_t lead) {
    const std::int32_t from = sequenceStart_ - lead;
    const auto bytes = image_.subspan(static_cast<std::size_t>(from),
                                      sequence.size() + static_cast<std::size_t>(lead));
    SequenceLayout layout;
    layout.startsWithHeader = headerCount_ > 0;
    layout.lead = lead;
    layout.tracks.reserve(trackOffsets_.size());
    for (const std::int32_t track : trackOffsets_) layout.tracks.push_back(track - from);
    const std::int64_t end = std::int64_t{from} + static_cast<std::int64_t>(bytes.size());
    for (const std::int32_t place : unknownIds_) {
        if (place >= from && place < end) layout.unknownIds.push_back(place - from);
    }
    const SalvagedSequence salvaged = SalvageSequence(bytes, layout, from);
    if (!WriteCopy(PlayableCopyName(names_.folder, sequenceNumber_), salvaged)) return false;
    // Whole sequences inside its tracks' lengths: a copy of their own each.
    for (std::size_t part = 0; part < salvaged.apart.size(); ++part) {
        if (!WriteCopy(PlayableCopyName(names_.folder, sequenceNumber_, part + 1), salvaged.apart[part]))
            return false;
    }
    return true;
}

bool SequenceTriage::WriteCopy(const std::string& path, const SalvagedSequence& salvaged) {
    const ErrorCode outcome = WriteSequenceFile(OutputKind::Playable, path, salvaged.bytes, -1);
    if (outcome != ErrorCode::None) return IsRefusal(outcome);
    if (observer_ != nullptr) {
        observer_->OnPlayableCopy(sequenceNumber_, path, salvaged.account);
    }
    return true;
}

// inputOffset: where the bytes lie in the input; -1 when they are not a run of it.
ErrorCode SequenceTriage::WriteSequenceFile(OutputKind kind, const std::string& path,
                                            std::span<const std::uint8_t> bytes,
                                            std::int64_t inputOffset) {
    const std::string_view what =
        kind == OutputKind::Playable ? "the playable copy" : "the sequence file";
    if (kind == OutputKind::Sequence) sequenceFileSkipped_ = false;
    OutputFault fault;
    const std::optional<OutputId> file = sink_.Begin(kind, path, fault);
    if (!file) {
        if (IsRefusal(fault.code)) {
            SkipSequenceFile(kind, path, fault);
            return fault.code;
        }
        failure_ = OutputError(what, path, fault);
        return failure_.code;
    }
    const bool written = inputOffset >= 0 ? sink_.WriteInputRun(*file, bytes, inputOffset, fault)
                                          : sink_.Write(*file, bytes, fault);
    if (written && sink_.Commit(*file, fault)) {
        if (observer_ != nullptr) observer_->OnFileWritten(kind, sequenceNumber_, path);
        return ErrorCode::None;
    }
    // A file already at the path is left as it was.
    failure_ = OutputError(what, path, fault);
    sink_.Discard(*file);
    return failure_.code;
}

bool SequenceTriage::WriteFixed(std::span<const std::uint8_t> bytes, std::int32_t inputOffset) {
    OutputFault fault;
    if (!sink_.WriteInputRun(fixed_, bytes, inputOffset, fault)) {
        failure_ = OutputError("the FIXED file", names_.fixed, fault);
        return false;
    }
    writePosition_ += static_cast<std::int32_t>(bytes.size());
    return true;
}

}  // namespace seqwright
