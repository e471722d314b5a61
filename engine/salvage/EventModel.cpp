#include "EventModel.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <cmath>

#include "DecoderCosts.h"

namespace seqwright::salvage {

namespace {

constexpr std::uint8_t kMeta = 0xFF;


// How likely a value is: mostly as often as the track's events hold it, and
// a share of the time what any track may hold, so that a rare event of the
// track's own music never costs more than skipping its bytes as damage.
double Mix(double count, double total, double prior) {
    if (total <= 0) return prior;
    return (1.0 - costs::kPrior) * count / total + costs::kPrior * prior;
}

// Any track: a delta time of 0 is common, longer ones less likely the more
// bits they take (a fifth for 0, the rest spread over the 28 bit lengths).
double DeltaPrior(std::uint32_t delta) {
    if (delta == 0) return 0.2;
    int bits = 0;
    for (std::uint32_t rest = delta; rest != 0; rest >>= 1) ++bits;
    return 0.8 / 28.0 / static_cast<double>(std::uint32_t{1} << (bits - 1));
}

// Any track: how often meta events of each type occur, text of all kinds,
// tempo, time and key signatures most.
double MetaPrior(std::uint8_t type) {
    if (type >= 0x01 && type <= 0x07) return 0.1;
    switch (type) {
        case 0x51: case 0x58: case 0x59: return 0.1;
        case 0x20: case 0x21: case 0x54: case 0x7F: return 0.05;
        case 0x00: return 0.02;
        default: return 0.001;
    }
}

// Whether a channel message of this status has two data bytes, as the
// event reader says, inline: asked for every event a decoding tries.
constexpr bool TwoDataBytes(std::uint8_t status) {
    const int kind = status & 0xF0;
    return kind != 0xC0 && kind != 0xD0;
}

// Any track: channel messages with and without their status byte alike,
// meta events now and then, sysex rarely.
constexpr std::array<double, 4> kKindPrior{0.45, 0.45, 0.09, 0.01};

// log2 to within a few hundredths, without a call: the exponent of a float
// and a second-order fit of its mantissa.
double FastBits(double p) {
    const float value = static_cast<float>(p);
    std::uint32_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    const float exponent = static_cast<float>(static_cast<int>(bits >> 23) - 127);
    bits = (bits & 0x007FFFFF) | 0x3F800000;
    float mantissa = 0;
    std::memcpy(&mantissa, &bits, sizeof mantissa);
    return -(exponent + (-0.34484843f * mantissa + 2.02466578f) * mantissa - 1.65871759f);
}

// Costs need no more than a few hundredths of a bit, and a model is fitted
// for every track decoded: the fast log2 serves everywhere.
double Bits(double p) { return FastBits(p); }

// Any track's data bytes, by kind of message: keys around the middle of the
// keyboard, velocities of 0 (a note ended) and the loudnesses of playing,
// the controllers every sequencer writes; anything else a little.
struct DataPriors {
    std::array<std::array<double, 128>, 7> first{};
    std::array<std::array<double, 128>, 7> second{};

    DataPriors() {
        for (auto* table : {&first, &second}) {
            for (auto& values : *table) values.fill(1.0 / 128.0);
        }
        std::array<double, 128> keys{}, velocities{}, offVelocities{}, controllers{};
        double keySum = 0, velocitySum = 0;
        for (int v = 0; v < 128; ++v) {
            const double d = (v - 60) / 18.0;
            keys[static_cast<std::size_t>(v)] = std::exp(-d * d / 2);
            keySum += keys[static_cast<std::size_t>(v)];
            velocities[static_cast<std::size_t>(v)] = v == 0 ? 0.0 : v < 32 ? 0.3 : 1.0;
            velocitySum += velocities[static_cast<std::size_t>(v)];
        }
        for (int v = 0; v < 128; ++v) {
            const auto i = static_cast<std::size_t>(v);
            keys[i] = 0.9 * keys[i] / keySum + 0.1 / 128.0;
            // Note-ons: a third end a note.
            velocities[i] = v == 0 ? 0.33 : 0.67 * (0.9 * velocities[i] / velocitySum + 0.1 / 127.0);
            offVelocities[i] = v == 0 ? 0.4 : v == 64 ? 0.4 : 0.2 / 126.0;
            controllers[i] = 0.4 / 119.0;
        }
        for (const int c : {0, 1, 7, 10, 11, 32, 64, 91, 93, 121}) controllers[static_cast<std::size_t>(c)] = 0.06;
        first[0] = first[1] = first[2] = keys;
        second[0] = offVelocities;
        second[1] = velocities;
        first[3] = controllers;
    }
};

const DataPriors& Priors() {
    static const DataPriors priors;
    return priors;
}

// Bytes of a meta or sysex event's data looked at one by one; past them each
// costs what any byte does: damage read as a long event is read at every
// byte it could start at, and must not cost its length each time.
constexpr std::size_t kDataLooked = 64;

double DataCost(std::span<const std::uint8_t> data) {
    double cost = 0;
    const std::size_t looked = std::min(data.size(), kDataLooked);
    for (std::size_t i = 0; i < looked; ++i) {
        cost += data[i] >= 0x20 && data[i] < 0x7F ? costs::kTextByte : costs::kOtherDataByte;
    }
    return cost + static_cast<double>(data.size() - looked) * costs::kOtherDataByte;
}

// The data of a meta or sysex event ending at `end`: its length field's
// value, read back from the event's start.
std::span<const std::uint8_t> DataOf(std::span<const std::uint8_t> bytes, std::size_t body,
                                     std::size_t end) {
    std::size_t at = body + (bytes[body] == kMeta ? 2 : 1);
    while (at < end && bytes[at] >= 0x80) ++at;
    ++at;  // the length's last byte
    return bytes.subspan(std::min(at, end), end - std::min(at, end));
}

}  // namespace

EventFeatures Describe(std::span<const std::uint8_t> bytes, const midi::Event& event,
                       std::uint8_t status) {
    if (event.kind == midi::EventKind::Channel) {
        return DescribeChannel(bytes, event.body, event.end, event.delta, status);
    }
    EventFeatures features;
    features.kind = event.kind;
    features.delta = event.delta;
    const std::uint8_t first = bytes[event.body];
    if (event.kind == midi::EventKind::Meta || event.kind == midi::EventKind::SysEx) {
        if (first == kMeta) features.metaType = bytes[event.body + 1];
        features.dataCost = DataCost(DataOf(bytes, event.body, event.end));
    }
    return features;
}

EventModel::Kind EventModel::KindOf(const EventFeatures& event) {
    using midi::EventKind;
    return event.kind == EventKind::Meta    ? kMeta
           : event.kind == EventKind::SysEx ? kSysEx
           : event.ownStatus                ? kOwnStatus
                                            : kRunning;
}

double EventModel::QuickCost(const EventFeatures& event) const {
    const bool shortDelta = event.delta < kDeltaTable;
    const double delta = shortDelta ? deltas_[event.delta] : 0.0;
    double cost = FastBits(Mix(delta, deltaTotal_, DeltaPrior(event.delta)));
    const Kind kind = KindOf(event);
    cost += FastBits(Mix(kinds_[kind], kindTotal_, kKindPrior[kind]));
    if (event.kind != midi::EventKind::Channel) return cost;
    const std::size_t status = event.status - 0x80;
    if (event.ownStatus) cost += FastBits(Mix(statuses_[status], statusTotal_, 1.0 / 112));
    const int type = TypeOf(event.status);
    const double total = typeTotal_[type];
    cost += FastBits(Mix(data1_[type][event.data1], total,
                         Priors().first[static_cast<std::size_t>(type)][event.data1]));
    if (TwoDataBytes(event.status)) {
        cost += FastBits(Mix(data2_[type][event.data2], total,
                             Priors().second[static_cast<std::size_t>(type)][event.data2]));
    }
    return cost;
}

void EventModel::Add(const EventFeatures& event, double weight) {
    using midi::EventKind;
    if (event.kind == EventKind::EndOfTrack || event.kind == EventKind::Stray) return;
    const Kind kind = KindOf(event);
    kinds_[kind] += weight;
    kindTotal_ += weight;
    if (event.delta < kDeltaTable) {
        deltas_[event.delta] += weight;
        deltaHigh_ = std::max<std::size_t>(deltaHigh_, event.delta);
    } else {
        longDeltas_[event.delta] += weight;
    }
    deltaTotal_ += weight;
    if (kind == kMeta) {
        metaTypes_[event.metaType & 0x7F] += weight;
        metaTotal_ += weight;
    }
    if (event.kind != EventKind::Channel) return;
    if (event.ownStatus) {
        statuses_[event.status - 0x80] += weight;
        statusTotal_ += weight;
        changes_[event.channelChange ? 1 : 0] += weight;
        if (!event.statusAfterDamage) {
            ownChannels_[event.status & 0x0F] += weight;
            ownChannelTotal_ += weight;
        }
    }
    const int type = TypeOf(event.status);
    data1_[type][event.data1] += weight;
    data2_[type][event.data2] += weight;
    typeTotal_[type] += weight;
}

void EventModel::AddScaled(const EventModel& other, double events) {
    if (other.kindTotal_ <= 0) return;
    const double scale = std::min(1.0, events / other.kindTotal_);
    auto add = [scale](auto& to, const auto& from) {
        for (std::size_t i = 0; i < to.size(); ++i) to[i] += scale * from[i];
    };
    add(kinds_, other.kinds_);
    kindTotal_ += scale * other.kindTotal_;
    // Only as far as the other's delta times and kinds of message went: a
    // track's are few, and tracks are merged one by one.
    for (std::size_t d = 0; d <= other.deltaHigh_ && d < kDeltaTable; ++d) {
        deltas_[d] += scale * other.deltas_[d];
    }
    deltaHigh_ = std::max(deltaHigh_, other.deltaHigh_);
    for (const auto& [delta, count] : other.longDeltas_) longDeltas_[delta] += scale * count;
    deltaTotal_ += scale * other.deltaTotal_;
    add(statuses_, other.statuses_);
    add(changes_, other.changes_);
    statusTotal_ += scale * other.statusTotal_;
    for (std::size_t t = 0; t < data1_.size(); ++t) {
        if (other.typeTotal_[t] <= 0) continue;
        add(data1_[t], other.data1_[t]);
        add(data2_[t], other.data2_[t]);
    }
    add(typeTotal_, other.typeTotal_);
    add(metaTypes_, other.metaTypes_);
    metaTotal_ += scale * other.metaTotal_;
}

namespace {

// What any track's values cost alone, once: a model's value it never saw
// costs the share of the prior in the mix and this, with no log to take.
struct PriorBits {
    std::array<float, 4096> deltas{};
    std::array<std::array<float, 128>, 7> first{};
    std::array<std::array<float, 128>, 7> second{};

    PriorBits() {
        for (std::uint32_t d = 0; d < deltas.size(); ++d) deltas[d] = static_cast<float>(Bits(DeltaPrior(d)));
        for (std::size_t t = 0; t < first.size(); ++t) {
            for (std::size_t v = 0; v < 128; ++v) {
                first[t][v] = static_cast<float>(Bits(Priors().first[t][v]));
                second[t][v] = static_cast<float>(Bits(Priors().second[t][v]));
            }
        }
    }
};

const PriorBits& PriorCosts() {
    static const PriorBits bits;
    return bits;
}

// The cost of a value seen `count` times of `total` under the mix, where
// `priorBits` is what it costs alone.
float MixedBits(double count, double total, double prior, float priorBits) {
    if (total <= 0) return priorBits;
    if (count <= 0) return static_cast<float>(Bits(costs::kPrior)) + priorBits;
    return static_cast<float>(Bits(Mix(count, total, prior)));
}

}  // namespace

void EventModel::Fit() {
    for (std::size_t k = 0; k < kKinds; ++k) {
        kindCost_[k] = Bits(Mix(kinds_[k], kindTotal_, kKindPrior[k]));
    }
    // Delta times and data bytes are costed when first met: most of their
    // values never are, and a model is fitted for every track decoded.
    // Past the longest delta time counted, none was: those are costed
    // anew each time, and the table is cleared only as far as it.
    fittedDeltaHigh_ = std::min(deltaHigh_, kDeltaTable - 1);
    std::fill_n(deltaCost_.begin(), fittedDeltaHigh_ + 1, kUnknown);
    unseenLongDeltaCost_.fill(-1.0);
    for (auto& values : data1Cost_) values.fill(kUnknown);
    for (auto& values : data2Cost_) values.fill(kUnknown);
    // A status is a kind of message on a channel: each as often as the
    // track's status bytes show it, a channel it never used as likely as
    // any of the sixteen half the time.
    std::array<double, 16> channels{};
    std::array<double, 7> types{};
    for (std::size_t s = 0; s < statuses_.size(); ++s) {
        channels[s & 0x0F] += statuses_[s];
        types[s >> 4] += statuses_[s];
    }
    for (std::size_t s = 0; s < statuses_.size(); ++s) {
        statusCost_[s] = Bits(Mix(types[s >> 4], statusTotal_, 1.0 / 7.0)) +
                         Bits(Mix(channels[s & 0x0F], statusTotal_, 1.0 / 16.0));
    }
    // The channel of a track's events in running status is that of a status
    // byte of its own: a run on a channel its status bytes seldom show (a
    // status read from the last bytes of damage) costs, at every event,
    // what that channel costs more than the track's own. Nothing is known
    // of it where the track shows no status byte.
    channelExcess_.fill(0.0);
    if (ownChannelTotal_ > 0) {
        std::array<double, 16> bits{};
        for (std::size_t c = 0; c < bits.size(); ++c) {
            bits[c] = Bits(Mix(ownChannels_[c], ownChannelTotal_, 1.0 / 16.0));
        }
        const double least = *std::min_element(bits.begin(), bits.end());
        for (std::size_t c = 0; c < bits.size(); ++c) channelExcess_[c] = bits[c] - least;
    }
    // Any track keeps to its channel mostly; one of all channels changes.
    const double changes = changes_[0] + changes_[1];
    changeCost_[0] = Bits(Mix(changes_[0], changes, 0.9));
    changeCost_[1] = Bits(Mix(changes_[1], changes, 0.1));
    for (std::size_t m = 0; m < 128; ++m) {
        metaCost_[m] = Bits(Mix(metaTypes_[m], metaTotal_, MetaPrior(static_cast<std::uint8_t>(m))));
    }
}

double EventModel::DeltaCost(std::uint32_t delta) const {
    if (delta > fittedDeltaHigh_ && delta < kDeltaTable) {
        return MixedBits(deltas_[delta], deltaTotal_, DeltaPrior(delta),
                         PriorCosts().deltas[delta]);
    }
    if (delta < kDeltaTable) {
        float& cost = deltaCost_[delta];
        if (cost == kUnknown) {
            cost = MixedBits(deltas_[delta], deltaTotal_, DeltaPrior(delta), PriorCosts().deltas[delta]);
        }
        return cost;
    }
    const auto found = longDeltas_.empty() ? longDeltas_.end() : longDeltas_.find(delta);
    if (found != longDeltas_.end()) return Bits(Mix(found->second, deltaTotal_, DeltaPrior(delta)));
    // One never counted costs what its length in bits says: read out of
    // step, damage gives such delta times at almost every byte.
    double& cost = unseenLongDeltaCost_[static_cast<std::size_t>(std::bit_width(delta))];
    if (cost < 0) cost = Bits(Mix(0, deltaTotal_, DeltaPrior(delta)));
    return cost;
}

double EventModel::Cost(const EventFeatures& event, bool restored, bool afterOther) const {
    return CostWithDelta(DeltaCost(event.delta), event, restored, afterOther);
}

double EventModel::CostWithDelta(double deltaCost, const EventFeatures& event, bool restored,
                                 bool afterOther) const {
    using midi::EventKind;
    double cost = deltaCost;
    switch (event.kind) {
        case EventKind::EndOfTrack:
            return cost + costs::kEndOfTrack;
        case EventKind::Stray:
            return cost + costs::kStrayByte;
        case EventKind::Meta:
            return cost + kindCost_[kMeta] + metaCost_[event.metaType & 0x7F] + event.dataCost;
        case EventKind::SysEx:
            return cost + kindCost_[kSysEx] + event.dataCost;
        case EventKind::Channel:
            break;
    }
    if (event.ownStatus) {
        cost += kindCost_[kOwnStatus] + statusCost_[event.status - 0x80] +
                changeCost_[event.channelChange ? 1 : 0];
    } else {
        cost += kindCost_[kRunning] + channelExcess_[event.status & 0x0F];
        if (restored) cost += costs::kStatusRestored + statusCost_[event.status - 0x80];
        if (afterOther) cost += costs::kRunningAfterOther;
    }
    const int type = TypeOf(event.status);
    const auto t = static_cast<std::size_t>(type);
    float& first = data1Cost_[t][event.data1];
    if (first == kUnknown) {
        first = MixedBits(data1_[t][event.data1], typeTotal_[t], Priors().first[t][event.data1],
                          PriorCosts().first[t][event.data1]);
    }
    cost += first;
    if (TwoDataBytes(event.status)) {
        float& second = data2Cost_[t][event.data2];
        if (second == kUnknown) {
            second = MixedBits(data2_[t][event.data2], typeTotal_[t], Priors().second[t][event.data2],
                               PriorCosts().second[t][event.data2]);
        }
        cost += second;
    }
    return cost;
}

double EventModel::CostAsRead(const EventFeatures& event, bool afterOther) const {
    const bool running = event.kind == midi::EventKind::Channel && !event.ownStatus;
    return Cost(event, false, running && afterOther);
}

std::vector<std::uint8_t> EventModel::Restorable(std::size_t count) const {
    // A status is worth the events read under it, with running status:
    // those of its type, shared among the channels by their status bytes.
    // Every status byte of a channel counts for its note-on too, which a
    // lost status most often is.
    std::array<double, 7> bytesOfType{};
    for (std::size_t s = 0; s < statuses_.size(); ++s) bytesOfType[s >> 4] += statuses_[s];
    std::array<double, 112> weight{};
    for (std::size_t s = 0; s < statuses_.size(); ++s) {
        if (statuses_[s] <= 0) continue;
        const std::size_t type = s >> 4;
        const double events = statuses_[s] / bytesOfType[type] * std::max(typeTotal_[type], statuses_[s]);
        weight[s] += events;
        if (type != 1) weight[0x10 + (s & 0x0F)] += events;
    }
    // The heaviest first, the lower status first among equals: a few picked
    // out of 112, for every track read.
    std::vector<std::uint8_t> result;
    std::array<bool, 112> taken{};
    while (result.size() < count) {
        std::size_t best = weight.size();
        for (std::size_t s = 0; s < weight.size(); ++s) {
            if (!taken[s] && weight[s] > 0 && (best == weight.size() || weight[s] > weight[best]))
                best = s;
        }
        if (best == weight.size()) break;
        taken[best] = true;
        result.push_back(static_cast<std::uint8_t>(0x80 + best));
    }
    return result;
}

std::vector<std::uint8_t> EventModel::RestorableOrAny(std::size_t count) const {
    std::vector<std::uint8_t> result = Restorable(count);
    // Nothing known of any status: notes on the channels files use most,
    // the first and the drums'. A guess, which the account tells.
    if (result.empty()) result = {0x90, 0x99};
    return result;
}

}  // namespace seqwright::salvage
