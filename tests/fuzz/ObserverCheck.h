#pragma once
// An observer for the fuzz target that checks every call of a run against
// the image and against the calls before it: chunks where their ids are,
// places of damage where none is, sequences that follow one another, files
// as long as their sequences, one end, and the FIXED file made of the kept
// sequences and the trailer chunk. It keeps each playable copy's account.

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "FuzzCheck.h"
#include "ImageIds.h"
#include "RunObserver.h"
#include "Salvage.h"

namespace seqwright::fuzz {

class ObserverCheck final : public RunObserver {
  public:
    explicit ObserverCheck(const std::vector<std::uint8_t>& image) : image_(image) {}

    void OnWalkStart(std::int32_t imageLength) override {
        Check(!started_ && imageLength == static_cast<std::int64_t>(image_.size()), "walk start");
        started_ = true;
    }
    void OnChunk(const ChunkMet& met) override {
        Walking("chunk");
        const IdSeen id = met.id == ChunkId::Track    ? IdSeen::Track
                          : met.id == ChunkId::Header ? IdSeen::Header
                                                      : IdSeen::Trailer;
        Check(met.offset >= 0 && fuzz::IdAt(image_, met.offset) == id,
              [&] { return "chunk id at " + std::to_string(met.offset); });
        Check(met.claimedLength.has_value() == (met.offset + 8 <= Length()),
              "claimed length of a chunk");
        lastChunk_ = met.offset;
    }
    void OnDamage(const DamageFound& damage) override {
        Walking("damage");
        Check(damage.pastEnd ? damage.at > Length() : !IdAt(damage.at),
              damage.pastEnd ? "damage past the end inside" : "damage where an id is");
        const std::int64_t from = damage.afterChunk ? damage.afterChunk->offset + 1 : 1;
        Check(damage.scanFrom == from, "scan start");
        Check((damage.afterChunk ? damage.afterChunk->offset : -1) == lastChunk_,
              "damage after the last chunk met");
        if (damage.found) {
            Check(*damage.found >= from && IdAt(*damage.found), "id found");
            for (std::int64_t at = from; at < *damage.found; ++at)
                Check(!IdAt(at), "an id the scan passed");
        }
    }
    // Kept for the check of the copies' events against the image.
    void OnPlayableCopy(std::int32_t, const std::string& path,
                        const SalvageAccount& account) override {
        Check(accounts_.emplace(path, account).second, "one account for each playable copy");
    }
    const std::map<std::string, SalvageAccount>& Accounts() const { return accounts_; }

    void OnWalkEnd(WalkEnd, std::int64_t) override {
        Walking("end");
        ended_ = true;
    }
    void OnFileWritten(OutputKind kind, std::int32_t number, const std::string& path) override {
        if (kind == OutputKind::Fixed) {
            Check(ended_ && !fixed_, "FIXED file once, after the walk");
            fixed_ = true;
            fixedPath_ = path;
            return;
        }
        Check(number == NextNumber() || (number == 0 && !anySettled_),
              "file of the sequence being settled");
        // A playable copy is rebuilt, not cut out: it holds at least a header chunk.
        (kind == OutputKind::Playable ? playableFiles_ : sequenceFiles_)[number] = path;
    }
    void OnSequence(const SequenceSettled& s) override {
        // Sequence 0, the track chunks before the first header, comes first if at all.
        Check(s.number == NextNumber() || (s.number == 0 && !anySettled_),
              "sequence numbers in order");
        Check(s.number != 0 || (!s.hasHeader && !s.kept && IdAt(s.offset)), "sequence 0");
        settled_ = s.number;
        anySettled_ = true;
        Check(s.offset == nextOffset_ || nextOffset_ == 0, "sequences follow one another");
        Check(s.offset >= 0 && s.length > 0 && s.offset + std::int64_t{s.length} <= Length(),
              "sequence inside the image");
        Check(s.kept == (s.number != 0 && s.tracks == 17 && s.endedByTrailer),
              "kept exactly with 17 tracks");
        Check(!s.headerTracks || s.hasHeader, "a header count without a header");
        nextOffset_ = s.offset + s.length;
        settledLengths_[s.number] = s.length;
        if (s.kept) keptBytes_ += s.length;
    }
    void OnTrailer(const TrailerCopied& copied) override {
        Check(!trailer_ && IdAt(copied.offset), "trailer at its id");
        Check(copied.offset + std::int64_t{copied.writtenLength} <= Length(), "trailer inside");
        trailer_ = true;
        keptBytes_ += copied.writtenLength;
    }

    // After the run: every sequence file as long as its sequence, the FIXED
    // file as long as what was kept. fileSize gives -1 for a missing file.
    template <typename FileSize>
    void Finish(FileSize fileSize) const {
        Check(started_ && ended_ && fixed_, "a run from start to FIXED file");
        for (const auto& [number, path] : sequenceFiles_) {
            const auto settled = settledLengths_.find(number);
            Check(settled != settledLengths_.end() && fileSize(path) == settled->second,
                  [&path = path] { return "length of " + path; });
        }
        for (const auto& [number, path] : playableFiles_) {
            Check(sequenceFiles_.count(number) == 1 && fileSize(path) >= 14,
                  [&path = path] { return "playable copy beside its sequence file: " + path; });
        }
        Check(fileSize(fixedPath_) == keptBytes_, "FIXED file of the kept sequences");
    }

  private:
    std::int64_t Length() const { return static_cast<std::int64_t>(image_.size()); }
    bool IdAt(std::int64_t at) const {
        return at >= 0 && fuzz::IdAt(image_, static_cast<std::size_t>(at)) != IdSeen::None;
    }
    std::int32_t NextNumber() const { return settled_ + 1; }
    void Walking(const char* what) const {
        Check(started_ && !ended_, [what] { return std::string(what) + " outside the walk"; });
    }

    const std::vector<std::uint8_t>& image_;
    bool started_ = false, ended_ = false, fixed_ = false, trailer_ = false;
    std::int64_t lastChunk_ = -1;
    std::int32_t settled_ = 0;  // the number of the last sequence settled
    bool anySettled_ = false;
    std::int64_t nextOffset_ = 0;
    std::int64_t keptBytes_ = 0;
    std::map<std::int32_t, std::string> sequenceFiles_;
    std::map<std::int32_t, std::string> playableFiles_;
    std::map<std::int32_t, std::int64_t> settledLengths_;
    std::map<std::string, SalvageAccount> accounts_;
    std::string fixedPath_;
};

}  // namespace seqwright::fuzz
