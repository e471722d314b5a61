#include "TrackRead.h"

#include <algorithm>
#include <array>
#include <limits>
#include <optional>

#include "DecoderCosts.h"
#include "SurpriseWatch.h"
#include "TrackDecoder.h"
#include "TrackWriter.h"

namespace seqwright::salvage {

namespace {

// The longest event that may run across a claimed end too short and still be
// told from damage: a delta time of 4 bytes and a message of 3.
constexpr std::size_t kStraddle = 7;
// A chunk's id and length.
constexpr std::size_t kChunkHeader = 8;

// Strict reading stops at a run of zeros too.
bool ZeroRunAt(std::span<const std::uint8_t> bytes, std::size_t at, std::size_t bound) {
    if (bound - at < costs::kZeroRun) return false;
    for (std::size_t i = 0; i < costs::kZeroRun; ++i) {
        if (bytes[at + i] != 0) return false;
    }
    return true;
}

// Reading's state at a track's first event: under the status restored for
// it, when its status byte lay in the damage.
midi::ReadState StartState(const TrackBounds& bounds) {
    if (bounds.restoredStatus == 0) return {};
    return {bounds.restoredStatus, true, 0};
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
  private:
    std::array<EventFeatures, costs::kDistrusted> ring_{};
    EventFeatures evicted_{};
    std::size_t next_ = 0;
    std::size_t count_ = 0;
};

// The channels a track read as it stands from its start began notes on:
// music ends only notes it began, while bytes read out of step (a delta time
// of two bytes, its first smashed, reads on as notes of another phase) soon
// end a note on a channel that began none. A key smashed alone leaves its
// note's end unmatched on the channel: that is no reading out of step.
class NotesBegun {
  public:
    // Whether the event ends a note on a channel that began none.
    bool EndsNoneBegun(const EventFeatures& event) {
        if (event.kind != midi::EventKind::Channel) return false;
        const int type = event.status >> 4;
        const std::size_t channel = event.status & 0x0F;
        if (type == 0x9 && event.data2 > 0) {
            begun_[channel] = true;
            return false;
        }
        return (type == 0x8 || type == 0x9) && !begun_[channel];
    }

  private:
    std::array<bool, 16> begun_{};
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

// The model of a track's own music: its events from its start up to `to`,
// but the last kDistrusted of them, which may be damage read as events.
EventModel OwnModel(std::span<const std::uint8_t> bytes, const TrackBounds& bounds,
                    std::size_t to) {
    EventModel own;
    Recent recent;
    midi::ReadState state = StartState(bounds);
    for (std::size_t at = bounds.dataStart; at < to;) {
        const std::uint8_t running = state.runningStatus;
        const auto event = midi::ReadEvent(bytes, at, to, state);
        if (!event) break;
        if (const EventFeatures* old = recent.Push(Describe(bytes, *event, running))) own.Add(*old);
        at = event->end;
    }
    return own;
}

// Learns the music of a reading: the model its events make.
class ModelSink final : public StepSink {
  public:
    ModelSink(std::span<const std::uint8_t> bytes, std::uint8_t status, bool inDamage)
        : bytes_(bytes), afterDamage_(inDamage) {
        state_.runningStatus = status;
    }
    void Take(const DecodedStep& step) override {
        if (step.kind == StepKind::NextTrack) done_ = true;
        const bool afterDamage = afterDamage_;
        afterDamage_ = step.kind == StepKind::Damage;
        if (step.kind == StepKind::Damage || done_) return;
        if (step.kind == StepKind::Restored) state_ = {step.status, false, 0};
        const std::uint8_t running = state_.runningStatus;
        if (const auto event = midi::ReadEvent(bytes_, step.at, step.end, state_)) {
            EventFeatures features = Describe(bytes_, *event, running);
            features.statusAfterDamage = afterDamage;
            model_.Add(features);
        }
    }
    EventModel& Model() { return model_; }

  private:
    std::span<const std::uint8_t> bytes_;
    midi::ReadState state_;
    EventModel model_;
    bool done_ = false;  // the next track's events follow
    bool afterDamage_ = false;  // the last step was damage
};

// What the track costs read as it stands to its End of Track under model,
// with its events written to out; nothing when it does not read so.
std::optional<double> AsItStands(std::span<const std::uint8_t> bytes, const TrackBounds& bounds,
                                 const EventModel& model, std::vector<std::uint8_t>& out,
                                 TrackRead& read) {
    const std::size_t start = out.size();
    TrackWriter writer(bytes, bounds, out);
    midi::ReadState state = StartState(bounds);
    double cost = 0;
    for (std::size_t at = bounds.dataStart; at < bounds.limit;) {
        const midi::ReadState before = state;
        const auto event = midi::ReadEvent(bytes, at, bounds.limit, state);
        if (!event) break;
        const EventFeatures features = Describe(bytes, *event, before.runningStatus);
        cost += model.CostAsRead(features, before.afterOther);
        writer.Take({StepKind::Event, at, event->end, 0});
        at = event->end;
        if (event->kind == midi::EventKind::EndOfTrack) {
            read = writer.Finish();
            return cost;
        }
    }
    out.resize(start);
    return std::nullopt;
}

// A track cut by its claimed end, whose last event before the cut was read
// in step right up to it: an event well formed under its running status
// starts where it was cut and runs across the claimed end.
bool LengthTooShort(std::span<const std::uint8_t> bytes, const TrackBounds& bounds,
                    const TrackRead& read) {
    if (read.keptEnd + kStraddle < bounds.claimedEnd || bounds.claimedEnd >= bounds.limit) return false;
    if (ZeroRunAt(bytes, read.keptEnd, bounds.limit)) return false;
    midi::ReadState state{read.runningStatus, false, 0};
    const auto event = midi::ReadEvent(bytes, read.keptEnd, bounds.limit, state);
    return event && event->end > bounds.claimedEnd;
}

// Where the reading as it stands ended, the decoding begins this far back:
// damage may read as events for a while before they stop reading. The
// events before it stand as they read.
constexpr std::size_t kDecodeBefore = 512;

// The events read as they stand from the track's start to at most
// kDecodeBefore bytes before `failedAt`, and the reading's state after them.
struct Prefix {
    std::size_t end;
    midi::ReadState state;
};

Prefix StrictPrefix(std::span<const std::uint8_t> bytes, const TrackBounds& bounds,
                    std::size_t failedAt) {
    midi::ReadState state = StartState(bounds);
    std::size_t at = bounds.dataStart;
    while (at + kDecodeBefore < failedAt) {
        midi::ReadState after = state;
        const auto event = midi::ReadEvent(bytes, at, bounds.limit, after);
        if (!event || event->kind == midi::EventKind::EndOfTrack ||
            event->end + kDecodeBefore > failedAt) {
            break;
        }
        state = after;
        at = event->end;
    }
    return {at, state};
}

// Reads the prefix's events again for `each`, with the state before each.
template <typename Each>
void ForEachOf(std::span<const std::uint8_t> bytes, const TrackBounds& bounds, const Prefix& prefix,
               Each each) {
    midi::ReadState state = StartState(bounds);
    for (std::size_t at = bounds.dataStart; at < prefix.end;) {
        const midi::ReadState before = state;
        const auto event = midi::ReadEvent(bytes, at, bounds.limit, state);
        if (!event) break;
        each(at, *event, before);
        at = event->end;
    }
}

// Hands the prefix's events to sink, as the reading as it stands did.
void HandOn(std::span<const std::uint8_t> bytes, const TrackBounds& bounds, const Prefix& prefix,
            StepSink& sink) {
    ForEachOf(bytes, bounds, prefix,
              [&](std::size_t at, const midi::Event& event, const midi::ReadState&) {
                  sink.Take({StepKind::Event, at, event.end, 0});
              });
}

// What the prefix's events cost under model.
double CostOf(std::span<const std::uint8_t> bytes, const TrackBounds& bounds, const Prefix& prefix,
              const EventModel& model) {
    double cost = 0;
    ForEachOf(bytes, bounds, prefix,
              [&](std::size_t, const midi::Event& event, const midi::ReadState& before) {
                  cost += model.CostAsRead(Describe(bytes, event, before.runningStatus),
                                           before.afterOther);
              });
    return cost;
}

}  // namespace

TrackRead ReadTrack(std::span<const std::uint8_t> bytes, const TrackBounds& bounds,
                    std::vector<std::uint8_t>& out, EventModel& sequence) {
    const std::size_t start = out.size();
    // Read as it stands, while it reads well formed and like itself.
    std::size_t failedAt = bounds.dataStart;
    bool surprised = false;  // it reads well formed further
    {
        TrackWriter writer(bytes, bounds, out);
        SurpriseWatch watch;
        NotesBegun notes;
        midi::ReadState state = StartState(bounds);
        std::size_t at = bounds.dataStart;
        while (at < bounds.limit && !ZeroRunAt(bytes, at, bounds.limit)) {
            const std::uint8_t running = state.runningStatus;
            const auto event = midi::ReadEvent(bytes, at, bounds.limit, state);
            if (!event) break;
            if (event->kind == midi::EventKind::EndOfTrack) {
                writer.Take({StepKind::Event, at, event->end, 0});
                sequence.AddScaled(watch.Seen(), std::numeric_limits<double>::max());
                return writer.Finish();
            }
            const EventFeatures features = Describe(bytes, *event, running);
            if (!bounds.startsAfterGap && notes.EndsNoneBegun(features)) {
                surprised = true;
                break;
            }
            if (const auto since = watch.Watch(features, at)) {
                at = *since;
                surprised = true;
                break;
            }
            writer.Take({StepKind::Event, at, event->end, 0});
            at = event->end;
        }
        failedAt = at;
    }
    out.resize(start);

    // Where its length is believable, its events end by it; what resumes
    // past it is the next track's, whose header lay in the damage. A
    // strict reading that fails within an event past that end proves no
    // length too short (damage over the end may read as one): below, the
    // cheaper reading says whether the track goes on.
    const bool byClaim = bounds.claimBelievable && failedAt <= bounds.claimedEnd + kStraddle;
    const std::size_t bound = byClaim ? bounds.claimedEnd : bounds.limit;
    const Prefix prefix = StrictPrefix(bytes, bounds, failedAt);
    const DecodeStart from =
        prefix.end == bounds.dataStart
            ? DecodeStart{bounds.dataStart, bounds.restoredStatus, false, false}
            : DecodeStart{prefix.end, prefix.state.runningStatus, false, prefix.state.afterOther};
    // First under the music before the damage; then under the music of that
    // reading, all of it: a track's later music may be unlike its start.
    EventModel model = OwnModel(bytes, bounds, failedAt);
    // A lost status is one of the track's own channels where it shows any.
    auto restorable = [&](const EventModel& own) {
        std::vector<std::uint8_t> statuses = own.Restorable(costs::kRestorable);
        return statuses.empty() ? model.RestorableOrAny(costs::kRestorable) : statuses;
    };
    EventModel own = model;
    model.AddScaled(sequence, costs::kSequenceWeight);
    model.Fit();
    // Past a length too short, damage may have taken the next track's
    // header: events after it may be that track's, under the sequence's
    // music.
    const bool nextPossible = bounds.claimBelievable && bounds.claimedEnd < bounds.limit;
    EventModel nextModel;
    std::vector<std::uint8_t> nextRestorable;
    if (nextPossible) {
        nextModel.AddScaled(sequence, costs::kSequenceWeight);
        nextModel.Fit();
        // Its status, where lost, is found again once it is cut off (below).
        nextRestorable = nextModel.Restorable(costs::kRestorable);
    }
    const NextTrack nextTrack{bounds.claimedEnd, &nextModel, nextRestorable};
    const NextTrack* next = !byClaim && nextPossible ? &nextTrack : nullptr;
    ModelSink learnt(bytes, bounds.restoredStatus, bounds.startsAfterGap);
    HandOn(bytes, bounds, prefix, learnt);
    DecodeTrack(bytes, from, bound, model, restorable(own), learnt, next);
    own = learnt.Model();
    model = own;
    model.AddScaled(sequence, costs::kSequenceWeight);
    model.Fit();
    TrackWriter writer(bytes, bounds, out);
    HandOn(bytes, bounds, prefix, writer);
    Decoded decoded = DecodeTrack(bytes, from, bound, model, restorable(own), writer, next);
    TrackRead read = writer.Finish();
    // A damaged track's music, as it was read, tells the sequence's later
    // tracks what to expect too.
    sequence.AddScaled(own, std::numeric_limits<double>::max());
    // Past the claimed end, a track found without its header, once looked for.
    std::optional<std::optional<HeaderlessTrack>> apart;
    if (byClaim && !read.ownEnd && LengthTooShort(bytes, bounds, read)) {
        // Its events read on across the end its length claims: the length
        // is too short, and the track goes on to the next chunk, unless
        // what lies past that end is read the cheaper as a track of its own
        // whose header lay in the damage (damage over the end may read as
        // events across it).
        const std::vector<std::uint8_t> cutBytes(out.begin() + static_cast<std::ptrdiff_t>(start),
                                                 out.end());
        out.resize(start);
        TrackWriter longer(bytes, bounds, out);
        HandOn(bytes, bounds, prefix, longer);
        const Decoded longerDecoded =
            DecodeTrack(bytes, from, bounds.limit, model, restorable(own), longer, &nextTrack);
        // Such a track starts past its header, lost in the damage.
        apart = FindTrackWithoutHeader(bytes, bounds.claimedEnd, bounds.limit, sequence);
        const std::optional<HeaderlessTrack>& found = *apart;
        if (!found || found->at < bounds.claimedEnd + kChunkHeader ||
            longerDecoded.cost <= decoded.cost + found->cost) {
            decoded = longerDecoded;
            read = longer.Finish();
        } else {
            out.resize(start);
            out.insert(out.end(), cutBytes.begin(), cutBytes.end());
        }
    }
    if (surprised) {
        // Music can change as much as a reading out of step: a track that
        // reads well formed to its End of Track stands unless the decoding
        // is much the cheaper for each gap it opens.
        // Written in place: the account's offsets into the copy hold.
        const std::vector<std::uint8_t> decodedBytes(
            out.begin() + static_cast<std::ptrdiff_t>(start), out.end());
        out.resize(start);
        TrackRead wholeRead;
        const auto cost = AsItStands(bytes, bounds, model, out, wholeRead);
        const double gaps = static_cast<double>(std::max<std::size_t>(1, read.gaps.size()));
        const double prefixCost = CostOf(bytes, bounds, prefix, model);
        if (cost && *cost <= prefixCost + decoded.cost + costs::kWellFormedStands * gaps) {
            return wholeRead;
        }
        out.resize(start);
        out.insert(out.end(), decodedBytes.begin(), decodedBytes.end());
    }
    // Past where it was cut, a track whose header lay in the damage: where
    // the decoding went into it, or where a believable length ended this one
    // short of the next chunk. Its status, where the damage took it, as its
    // own events tell.
    const std::size_t cut = std::max(read.keptEnd, bounds.claimedEnd);
    if (read.nextTrack || (!read.ownEnd && byClaim && cut < bounds.limit)) {
        const auto found = apart && cut == bounds.claimedEnd
                               ? *apart
                               : FindTrackWithoutHeader(bytes, cut, bounds.limit, sequence);
        if (found) {
            read.nextTrack = found->at;
            read.nextTrackStatus = found->statusRestored;
        }
    }
    return read;
}

void LearnTrack(std::span<const std::uint8_t> bytes, const TrackBounds& bounds,
                EventModel& sequence) {
    // Read once to know it ends well, then again to count its events: no
    // model of its own to fill and merge for every track.
    for (const bool count : {false, true}) {
        midi::ReadState state = StartState(bounds);
        for (std::size_t at = bounds.dataStart;;) {
            const std::uint8_t running = state.runningStatus;
            const auto event = at < bounds.limit ? midi::ReadEvent(bytes, at, bounds.limit, state)
                                                 : std::nullopt;
            if (!event) return;
            if (event->kind == midi::EventKind::EndOfTrack) break;
            if (count) sequence.Add(Describe(bytes, *event, running));
            at = event->end;
        }
    }
}

std::optional<HeaderlessTrack> FindTrackWithoutHeader(std::span<const std::uint8_t> bytes,
                                                      std::size_t from, std::size_t limit,
                                                      const EventModel& sequence) {
    // First under the sequence's music; then under what that reading found,
    // whose status bytes say which channel a lost status was on.
    EventModel model;
    model.AddScaled(sequence, costs::kSequenceWeight);
    model.Fit();
    ModelSink learnt(bytes, 0, true);
    DecodeTrack(bytes, {from, 0, true}, limit, model, model.RestorableOrAny(costs::kRestorable), learnt);
    std::vector<std::uint8_t> restorable = learnt.Model().Restorable(costs::kRestorable);
    if (restorable.empty()) restorable = model.RestorableOrAny(costs::kRestorable);
    model = learnt.Model();
    model.AddScaled(sequence, costs::kSequenceWeight);
    model.Fit();
    HeaderlessProbe probe;
    const Decoded decoded = DecodeTrack(bytes, {from, 0, true}, limit, model, restorable, probe);
    const bool whole = decoded.ended && decoded.end == limit;
    // An End of Track alone is no track.
    const std::int32_t events = probe.Events() - (decoded.ended ? 1 : 0);
    if (events < 1 || !(whole || events >= kHeaderlessEvents)) return std::nullopt;
    HeaderlessTrack found = *probe.Found();
    found.cost = decoded.cost;
    return found;
}

}  // namespace seqwright::salvage
