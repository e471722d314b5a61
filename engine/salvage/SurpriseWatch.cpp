#include "SurpriseWatch.h"

#include <bit>
#include <cmath>

#include "DecoderCosts.h"

namespace seqwright::salvage {

namespace {

// log2 to within a few hundredths, without a call: the exponent of a float
// and a second-order fit of its mantissa. Its events are many.
double FastBits(double p) {
    const float value = static_cast<float>(p);
    const auto bits = std::bit_cast<std::uint32_t>(value);
    const float exponent = static_cast<float>(static_cast<int>(bits >> 23) - 127);
    const float mantissa = std::bit_cast<float>((bits & 0x007FFFFF) | 0x3F800000);
    return -(exponent + (-0.34484843f * mantissa + 2.02466578f) * mantissa - 1.65871759f);
}

double Mixed(std::uint32_t count, std::uint32_t total, double prior) {
    if (total == 0) return FastBits(prior);
    return FastBits((1.0 - costs::kPrior) * count / total + costs::kPrior * prior);
}

std::size_t KindOf(const EventFeatures& event) {
    if (event.kind != midi::EventKind::Channel) return 2;
    return event.ownStatus ? 0 : 1;
}

}  // namespace

double SurpriseWatch::Cost(const EventFeatures& event) const {
    const std::size_t d = event.delta < kDeltas ? event.delta : kDeltas;
    double cost = Mixed(deltas_[d], events_, d == kDeltas ? 0.05 : 0.5 / kDeltas);
    cost += Mixed(kinds_[KindOf(event)], events_, 1.0 / 3);
    if (event.kind != midi::EventKind::Channel) return cost;
    if (event.ownStatus) cost += Mixed(statuses_[event.status - 0x80], ownStatuses_, 1.0 / 112);
    const int type = (event.status >> 4) - 8;
    cost += Mixed(data1_[type][event.data1], types_[type], 1.0 / 128);
    if (midi::DataBytesOf(event.status) == 2) cost += Mixed(data2_[type][event.data2], types_[type], 1.0 / 128);
    return cost;
}

void SurpriseWatch::Count(const EventFeatures& event) {
    ++deltas_[event.delta < kDeltas ? event.delta : kDeltas];
    ++kinds_[KindOf(event)];
    ++events_;
    if (event.kind != midi::EventKind::Channel) return;
    if (event.ownStatus) {
        ++statuses_[event.status - 0x80];
        ++ownStatuses_;
    }
    const int type = (event.status >> 4) - 8;
    ++data1_[type][event.data1];
    ++data2_[type][event.data2];
    ++types_[type];
}

std::optional<std::size_t> SurpriseWatch::Watch(const EventFeatures& event, std::size_t at) {
    const double cost = Cost(event);
    Count(event);
    if (events_ <= costs::kSurpriseWarmUp) {
        mean_ += (cost - mean_) / events_;
        return std::nullopt;
    }
    if (sum_ == 0) since_ = at;
    sum_ = std::max(0.0, sum_ + cost - mean_ - costs::kSurpriseSlack);
    if (sum_ == 0) mean_ += (cost - mean_) / events_;
    if (sum_ > costs::kSurpriseAlarm) return since_;
    return std::nullopt;
}

}  // namespace seqwright::salvage
