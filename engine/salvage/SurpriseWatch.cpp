#include "SurpriseWatch.h"

#include <algorithm>

#include "DecoderCosts.h"

namespace seqwright::salvage {

SurpriseWatch::SurpriseWatch(const EventModel& sequence)
    : sequence_(sequence),
      warmUp_(sequence.Events() > 0 ? costs::kSurpriseWarmUpInSequence : costs::kSurpriseWarmUp),
      sequenceStart_(sequence.StartCost()) {}

std::optional<double> SurpriseWatch::StartCost() const {
    if (startEvents_ < costs::kStartEvents || startBytes_ == 0) return std::nullopt;
    return startBits_ / static_cast<double>(startBytes_);
}

std::optional<std::size_t> SurpriseWatch::Watch(const EventFeatures& event, std::size_t at,
                                                std::size_t end) {
    const double cost = seen_.QuickCost(event, sequence_, costs::kSurpriseSequenceWeight);
    seen_.Add(event);
    ++events_;
    if (events_ == 1) start_ = at;
    if (events_ <= warmUp_) {
        mean_ += (cost - mean_) / static_cast<double>(events_);
        // Channel messages alone: a track of names and tempos costs next to
        // nothing a byte, and would make every track of notes look strange.
        if (event.kind == midi::EventKind::Channel) {
            startBits_ += cost;
            startBytes_ += end - at;
            ++startEvents_;
        }
        if (events_ == warmUp_ && sequenceStart_ && StartCost() &&
            *StartCost() > *sequenceStart_ * costs::kStrangeStart) {
            return start_;
        }
        return std::nullopt;
    }
    if (sum_ == 0) since_ = at;
    sum_ = std::max(0.0, sum_ + cost - mean_ - costs::kSurpriseSlack);
    if (sum_ == 0) mean_ += (cost - mean_) / static_cast<double>(events_);
    if (sum_ > costs::kSurpriseAlarm) return since_;
    return std::nullopt;
}

}  // namespace seqwright::salvage
