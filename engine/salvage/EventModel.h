#pragma once
// What a track's events are like: how often each delta time, status, key,
// velocity, controller, meta type occurs in the events read well formed, with
// what any track may hold as a prior. The cost of an event is how surprising
// it is under this model, in bits: the track's own music is cheap, bytes
// read out of step or damage read as events are dear.

#include <array>
#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <span>
#include <vector>

#include "MidiEvents.h"

namespace seqwright::salvage {

// What the model looks at in one event.
struct EventFeatures {
    midi::EventKind kind = midi::EventKind::Channel;
    std::uint32_t delta = 0;
    std::uint8_t status = 0;  // the channel status it runs under, else 0
    bool ownStatus = false;   // that status is its own byte
    // Its own status byte is of another channel than the status before it.
    bool channelChange = false;
    // That byte came right after damage, and may be damage itself: it tells
    // nothing of the channels the track's events run on.
    bool statusAfterDamage = false;
    std::uint8_t data1 = 0;
    std::uint8_t data2 = 0;
    std::uint8_t metaType = 0;
    double dataCost = 0;  // of a meta or sysex event's data bytes
};

// The event read at event.body under `status` (the running status it was
// read under, for a channel message without a status byte of its own).
EventFeatures Describe(std::span<const std::uint8_t> bytes, const midi::Event& event,
                       std::uint8_t status);

// The same of a channel message, inline: a decoder describes one for nearly
// every byte and state it tries.
inline EventFeatures DescribeChannel(std::span<const std::uint8_t> bytes, std::size_t body,
                                     std::size_t end, std::uint32_t delta, std::uint8_t status) {
    EventFeatures features;
    features.kind = midi::EventKind::Channel;
    features.delta = delta;
    const std::uint8_t first = bytes[body];
    features.ownStatus = first >= 0x80;
    features.status = features.ownStatus ? first : status;
    features.channelChange =
        features.ownStatus && status != 0 && (first & 0x0F) != (status & 0x0F);
    const std::size_t data = body + (features.ownStatus ? 1 : 0);
    features.data1 = bytes[data];
    if (data + 1 < end) features.data2 = bytes[data + 1];
    return features;
}

class EventModel {
  public:
    void Add(const EventFeatures& event, double weight = 1.0);
    // Adds another model's counts, scaled so that they weigh at most
    // `events` events in all.
    void AddScaled(const EventModel& other, double events);
    // Makes the cost tables from the counts; call before Cost.
    void Fit();

    // What the event costs under the counts as they stand, without Fit, to
    // within a few hundredths of a bit: for watching every event of a track
    // read as it stands.
    double QuickCost(const EventFeatures& event) const;

    // restored: its status was lost and is taken; afterOther: it runs on a
    // status after a meta or sysex event.
    double Cost(const EventFeatures& event, bool restored, bool afterOther) const;
    // An event read under its running status or its own, not restored:
    // afterOther, a meta or sysex event came since that status.
    double CostAsRead(const EventFeatures& event, bool afterOther) const;
    // What its delta time costs, and the cost of an event whose delta time
    // costs that: Cost in two halves, for a decoder that reads many events
    // at one byte, all of one delta time.
    double DeltaCostOf(std::uint32_t delta) const { return DeltaCost(delta); }
    double CostWithDelta(double deltaCost, const EventFeatures& event, bool restored,
                         bool afterOther) const;
    // The channel statuses most used, most used first, for events whose
    // status byte was lost: note-ons of the track's channels first.
    std::vector<std::uint8_t> Restorable(std::size_t count) const;
    // The same, or notes on the commonest channels when no status is known.
    std::vector<std::uint8_t> RestorableOrAny(std::size_t count) const;


  private:
    static constexpr std::size_t kDeltaTable = 4096;
    enum Kind { kOwnStatus, kRunning, kMeta, kSysEx, kKinds };
    static Kind KindOf(const EventFeatures& event);
    static int TypeOf(std::uint8_t status) { return (status >> 4) - 8; }

    double DeltaCost(std::uint32_t delta) const;

    std::array<double, kKinds> kinds_{};
    double kindTotal_ = 0;
    std::array<double, kDeltaTable> deltas_{};
    std::size_t deltaHigh_ = 0;  // the longest delta time counted in deltas_
    std::map<std::uint32_t, double> longDeltas_;
    double deltaTotal_ = 0;
    std::array<double, 112> statuses_{};
    double statusTotal_ = 0;
    std::array<std::array<double, 128>, 7> data1_{};
    std::array<std::array<double, 128>, 7> data2_{};
    std::array<double, 7> typeTotal_{};
    std::array<double, 2> changes_{};  // own statuses after one: same channel, another
    std::array<double, 2> changeCost_{};
    // The track's own status bytes by channel, another model's never added:
    // which channels its running events are on.
    std::array<double, 16> ownChannels_{};
    double ownChannelTotal_ = 0;
    // Bits an event in running status costs for its channel, beyond the
    // channel the track's status bytes show most.
    std::array<double, 16> channelExcess_{};
    std::array<double, 128> metaTypes_{};
    double metaTotal_ = 0;

    // Fitted, in bits.
    std::array<double, kKinds> kindCost_{};
    // Costed when first asked for: kUnknown until then.
    static constexpr float kUnknown = -1.0f;
    mutable std::array<float, kDeltaTable> deltaCost_{};
    std::size_t fittedDeltaHigh_ = 0;  // deltaCost_ holds costs up to it
    // Delta times past the table that were never counted, by bit length.
    mutable std::array<double, 33> unseenLongDeltaCost_{};
    std::array<double, 112> statusCost_{};
    mutable std::array<std::array<float, 128>, 7> data1Cost_{};
    mutable std::array<std::array<float, 128>, 7> data2Cost_{};
    std::array<double, 128> metaCost_{};
};

}  // namespace seqwright::salvage
