/*
 * A warm-up sets the mean cost; after it, a sum floored at zero gathers each event's excess.
 */
#include "SurpriseWatch.h"

#include <algorithm>

#include "DecoderCosts.h"

namespace seqwright::salvage {

std::optional<std::size_t> SurpriseWatch::Watch(const EventFeatures& event, std::size_t at) {
    const double cost = seen_.QuickCost(event);
    seen_.Add(event);
    ++events_;
    if (events_ <= costs::kSurpriseWarmUp) {
        mean_ += (cost - mean_) / static_cast<double>(events_);
        return std::nullopt;
    }
    // Moves along while the sum is zero, so it stays at the rise's first event.
    if (sum_ == 0) since_ = at;
    sum_ = std::max(0.0, sum_ + cost - mean_ - costs::kSurpriseSlack);
    // Frozen during a rise, lest the surprising stretch lift its own baseline.
    if (sum_ == 0) mean_ += (cost - mean_) / static_cast<double>(events_);
    if (sum_ > costs::kSurpriseAlarm) return since_;
    return std::nullopt;
}

}  // namespace seqwright::salvage
