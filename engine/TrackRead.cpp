#include "TrackRead.h"

#include "ResumeSearch.h"

namespace seqwright::salvage {

namespace {

// What a cut track goes back to: the last event that ends by its claimed end.
struct Checkpoint {
    std::size_t outSize;
    std::size_t at;
    std::int32_t events;
    std::size_t gaps;
    std::int32_t lastGapEvents;
    std::int32_t strayBytes;
    std::int32_t statusesWritten;
    std::size_t resumedDeltaAt;
    std::size_t resumedDeltaLength;
    std::uint32_t resumedDelta;
};

class Reader {
  public:
    Reader(std::span<const std::uint8_t> bytes, const TrackBounds& bounds,
           std::vector<std::uint8_t>& out)
        : bytes_(bytes), bounds_(bounds), out_(out), at_(bounds.dataStart),
          bound_(bounds.limit), copyFrom_(bounds.dataStart), afterGap_(bounds.startsAfterGap) {
        Mark();
    }

    TrackRead Read() {
        while (at_ < bound_) {
            const auto event = ZeroRunAt(bytes_, at_, bound_)
                                   ? std::nullopt
                                   : midi::ReadEvent(bytes_, at_, bound_, state_);
            if (!event || !Take(*event)) {
                if (!Resume()) break;
                continue;
            }
            if (read_.ownEnd) return read_;
        }
        // No End of Track of its own: cut after the last event that ends by
        // its claimed end.
        Flush(at_);
        out_.resize(mark_.outSize);
        read_.keptEnd = mark_.at;
        read_.events = mark_.events;
        read_.gaps.resize(mark_.gaps);
        if (!read_.gaps.empty()) read_.gaps.back().events = mark_.lastGapEvents;
        read_.strayBytes = mark_.strayBytes;
        read_.statusesWritten = mark_.statusesWritten;
        read_.resumedDeltaAt = mark_.resumedDeltaAt;
        read_.resumedDeltaLength = mark_.resumedDeltaLength;
        read_.resumedDelta = mark_.resumedDelta;
        return read_;
    }

  private:
    void Flush(std::size_t to) {
        out_.insert(out_.end(), bytes_.begin() + static_cast<std::ptrdiff_t>(copyFrom_),
                    bytes_.begin() + static_cast<std::ptrdiff_t>(to));
        copyFrom_ = to;
    }

    void Mark() {
        mark_ = {out_.size() + (at_ - copyFrom_),
                 at_,
                 read_.events,
                 read_.gaps.size(),
                 read_.gaps.empty() ? 0 : read_.gaps.back().events,
                 read_.strayBytes,
                 read_.statusesWritten,
                 read_.resumedDeltaAt,
                 read_.resumedDeltaLength,
                 read_.resumedDelta};
    }

    // Keeps a well-formed event; false when it cannot be kept after all.
    bool Take(const midi::Event& event) {
        const std::uint64_t delta = std::uint64_t{carried_} + event.delta;
        if (delta > midi::kMaxDelta) return false;
        if (event.kind == midi::EventKind::Stray) {
            // Left out; its time goes to the next event.
            Flush(at_);
            copyFrom_ = event.end;
            carried_ = static_cast<std::uint32_t>(delta);
            rewrite_ = true;
            read_.strayBytes += static_cast<std::int32_t>(event.end - event.body);
            at_ = event.end;
            return true;
        }
        if (rewrite_ || afterGap_ || event.statusToWrite != 0) {
            Flush(at_);
            if (afterGap_) read_.resumedDeltaAt = out_.size();
            midi::AppendQuantity(out_, static_cast<std::uint32_t>(delta));
            if (afterGap_) {
                read_.resumedDeltaLength = out_.size() - read_.resumedDeltaAt;
                read_.resumedDelta = static_cast<std::uint32_t>(delta);
            }
            if (event.statusToWrite != 0) {
                out_.push_back(event.statusToWrite);
                ++read_.statusesWritten;
            }
            copyFrom_ = event.body;
            carried_ = 0;
            rewrite_ = afterGap_ = false;
        }
        tick_ += delta;
        at_ = event.end;
        if (event.kind == midi::EventKind::EndOfTrack) {
            Flush(at_);
            read_.ownEnd = true;
            read_.keptEnd = at_;
            read_.endTick = tick_;
            return true;
        }
        ++read_.events;
        if (!read_.gaps.empty()) ++read_.gaps.back().events;
        if (at_ <= bounds_.claimedEnd) Mark();
        return true;
    }

    // The events stop being well formed at at_: goes on where they resume.
    bool Resume() {
        Flush(at_);
        const bool believable = bounds_.claimBelievable && at_ <= bounds_.claimedEnd;
        const std::size_t bound = believable ? bounds_.claimedEnd : bounds_.limit;
        const auto resume = FindResume(bytes_, at_, state_, bound, bounds_);
        if (!resume) return false;
        if (resume->nextTrack) {
            read_.nextTrack = resume->at;
            return false;
        }
        read_.gaps.push_back({at_, resume->at - at_, 0});
        at_ = copyFrom_ = resume->at;
        state_ = resume->state;
        bound_ = bound;
        carried_ = 0;
        rewrite_ = false;
        afterGap_ = true;
        return true;
    }

    std::span<const std::uint8_t> bytes_;
    const TrackBounds& bounds_;
    std::vector<std::uint8_t>& out_;
    TrackRead read_;
    Checkpoint mark_{};
    midi::ReadState state_;
    std::size_t at_;
    std::size_t bound_;
    std::size_t copyFrom_;  // bytes from here to at_ are kept as they stand
    std::uint32_t carried_ = 0;  // delta times of stray bytes left out
    bool rewrite_ = false;       // the next event's delta time is written anew
    bool afterGap_;
    std::uint64_t tick_ = 0;
};

}  // namespace

TrackRead ReadTrack(std::span<const std::uint8_t> bytes, const TrackBounds& bounds,
                    std::vector<std::uint8_t>& out) {
    return Reader(bytes, bounds, out).Read();
}

}  // namespace seqwright::salvage
