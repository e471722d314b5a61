#include "TrackRead.h"

#include <array>
#include <limits>

#include "DecoderCosts.h"
#include "TrackDecoder.h"
#include "TrackWriter.h"

namespace seqwright::salvage {

namespace {

// Zero bytes in a row at an event's start that no music holds (null notes at
// no time): what a wiped sector leaves. Strict reading stops there.
constexpr std::size_t kZeroRun = 8;

bool ZeroRunAt(std::span<const std::uint8_t> bytes, std::size_t at, std::size_t bound) {
    if (bound - at < kZeroRun) return false;
    for (std::size_t i = 0; i < kZeroRun; ++i) {
        if (bytes[at + i] != 0) return false;
    }
    return true;
}

// The events last read, which the model is not fitted on until they are
// known to be the track's.
class Recent {
  public:
    // Keeps the event; returns the one it pushes out, if any.
    const EventFeatures* Push(const EventFeatures& event) {
        const EventFeatures* out = count_ == ring_.size() ? &evicted_ : nullptr;
        if (out) evicted_ = ring_[next_];
        ring_[next_] = event;
        next_ = (next_ + 1) % ring_.size();
        if (count_ < ring_.size()) ++count_;
        return out;
    }
    template <typename Visit>
    void ForEach(Visit visit) const {
        for (std::size_t i = 0; i < count_; ++i) visit(ring_[i]);
    }

  private:
    std::array<EventFeatures, costs::kDistrusted> ring_{};
    EventFeatures evicted_{};
    std::size_t next_ = 0;
    std::size_t count_ = 0;
};

// Counts the steps of a reading of bytes that may hold a track whose header
// lay in the damage.
class HeaderlessProbe final : public StepSink {
  public:
    void Take(const DecodedStep& step) override {
        if (step.kind == StepKind::Damage || step.kind == StepKind::Stray) return;
        if (!found_) {
            found_ = HeaderlessTrack{step.at, step.kind == StepKind::Restored ? step.status
                                                                             : std::uint8_t{0}};
        }
        ++events_;
    }
    const std::optional<HeaderlessTrack>& Found() const { return found_; }
    std::int32_t Events() const { return events_; }

  private:
    std::optional<HeaderlessTrack> found_;
    std::int32_t events_ = 0;  // End of Track included
};

}  // namespace

TrackRead ReadTrack(std::span<const std::uint8_t> bytes, const TrackBounds& bounds,
                    std::vector<std::uint8_t>& out, EventModel& sequence) {
    const std::size_t start = out.size();
    EventModel own;
    std::size_t failedAt = bounds.dataStart;
    {
        TrackWriter writer(bytes, bounds, out);
        Recent recent;
        midi::ReadState state;
        if (bounds.restoredStatus != 0) state = {bounds.restoredStatus, true, 0};
        std::size_t at = bounds.dataStart;
        while (at < bounds.limit && !ZeroRunAt(bytes, at, bounds.limit)) {
            const std::uint8_t running = state.runningStatus;
            const auto event = midi::ReadEvent(bytes, at, bounds.limit, state);
            if (!event) break;
            writer.Take({StepKind::Event, at, event->end, 0});
            at = event->end;
            if (event->kind == midi::EventKind::EndOfTrack) {
                recent.ForEach([&](const EventFeatures& e) { own.Add(e); });
                sequence.AddScaled(own, std::numeric_limits<double>::max());
                return writer.Finish();
            }
            if (const EventFeatures* old = recent.Push(Describe(bytes, *event, running))) own.Add(*old);
        }
        failedAt = at;
    }
    out.resize(start);

    EventModel model = own;
    model.AddScaled(sequence, costs::kSequenceWeight);
    model.Fit();
    const std::vector<std::uint8_t> restorable = model.Restorable(costs::kRestorable);
    // Where its length is believable, its events end by it; what resumes
    // past it is the next track's, whose header lay in the damage.
    const bool byClaim = bounds.claimBelievable && failedAt <= bounds.claimedEnd;
    const std::size_t bound = byClaim ? bounds.claimedEnd : bounds.limit;
    TrackWriter writer(bytes, bounds, out);
    DecodeTrack(bytes, {bounds.dataStart, bounds.restoredStatus, false}, bound, model, restorable,
                writer);
    TrackRead read = writer.Finish();
    if (!read.ownEnd && byClaim && bounds.claimedEnd < bounds.limit) {
        if (const auto next = FindTrackWithoutHeader(bytes, bounds.claimedEnd, bounds.limit, sequence)) {
            read.nextTrack = next->at;
            read.nextTrackStatus = next->statusRestored;
        }
    }
    return read;
}

std::optional<HeaderlessTrack> FindTrackWithoutHeader(std::span<const std::uint8_t> bytes,
                                                      std::size_t from, std::size_t limit,
                                                      const EventModel& sequence) {
    EventModel model;
    model.AddScaled(sequence, costs::kSequenceWeight);
    model.Fit();
    const std::vector<std::uint8_t> restorable = model.Restorable(costs::kRestorable);
    HeaderlessProbe probe;
    const Decoded decoded = DecodeTrack(bytes, {from, 0, true}, limit, model, restorable, probe);
    const bool whole = decoded.ended && decoded.end == limit;
    if (!probe.Found() || !(whole || probe.Events() >= kHeaderlessEvents)) return std::nullopt;
    return probe.Found();
}

}  // namespace seqwright::salvage
