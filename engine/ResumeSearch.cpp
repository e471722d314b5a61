#include "ResumeSearch.h"

#include <algorithm>
#include <vector>

namespace seqwright::salvage {

namespace {

// Resume under the running status in force before the damage, as well as
// at a status byte: tracks of notes hold few status bytes.
constexpr bool kResumeUnderRunningStatus = true;
// Places remembered ahead of the one being tried, so that the memory a
// search takes stays small however far a try reads.
constexpr std::size_t kMemoAhead = 4096;

// What reading from a place depends on besides the bytes: whether there is
// a running status, and how many data bytes it takes.
int StateClass(const midi::ReadState& state) {
    return state.runningStatus == 0 ? 0 : midi::DataBytesOf(state.runningStatus);
}

// A place never starts inside a run of zeros, nor at its last zero.
bool InZeros(std::span<const std::uint8_t> bytes, std::size_t at, std::size_t bound) {
    if (bytes[at] != 0) return false;
    if (at > 0 && bytes[at - 1] == 0) return true;
    return at + 1 < bound && bytes[at + 1] == 0;
}

enum class Outcome { Qualifies, Fails };

// Remembers, for each (place, state class) tried, that reading from it fails
// after a number of events.
class Memo {
  public:
    Memo(std::size_t from, std::size_t bound) : from_(from), bound_(bound) {}

    // 0: not known; else 1 + the events read well formed before the failure.
    int Get(std::size_t at, int cls) const {
        const std::size_t slot = Slot(at, cls);
        return slot < marks_.size() ? marks_[slot] : 0;
    }
    void Set(std::size_t at, int cls, int eventsBeforeFailure, std::size_t window) {
        if (at < from_ || at >= std::min(bound_, window)) return;
        const std::size_t slot = Slot(at, cls);
        if (slot >= marks_.size()) marks_.resize(slot + 1 + 3 * 64, 0);
        marks_[slot] = static_cast<std::uint8_t>(std::min(eventsBeforeFailure, 254) + 1);
    }

  private:
    std::size_t Slot(std::size_t at, int cls) const {
        return at < from_ ? static_cast<std::size_t>(-1) : (at - from_) * 3 + static_cast<std::size_t>(cls);
    }
    std::size_t from_;
    std::size_t bound_;
    std::vector<std::uint8_t> marks_;
};

struct Node {
    std::size_t at;
    int cls;
    int eventsBefore;
};

// Tries the events from `at`: they qualify when they reach an End of Track
// that ends at one of the good ends, or (when longEnough > 0) run well formed
// for longEnough events.
Outcome Try(std::span<const std::uint8_t> bytes, std::size_t at, midi::ReadState state,
            std::size_t bound, std::size_t goodEnd, std::size_t otherGoodEnd, int longEnough,
            std::size_t ahead, Memo& memo, std::vector<Node>& path) {
    const std::size_t window = at + std::min(ahead, bound - at);
    path.clear();
    int events = 0;
    auto fail = [&] {
        for (const Node& node : path) memo.Set(node.at, node.cls, events - node.eventsBefore, window);
        return Outcome::Fails;
    };
    while (true) {
        if (at >= bound) return fail();
        const int cls = StateClass(state);
        if (const int known = memo.Get(at, cls); known > 0) {
            if (longEnough > 0 && events + known - 1 >= longEnough) return Outcome::Qualifies;
            events += known - 1;
            return fail();
        }
        if (ZeroRunAt(bytes, at, bound)) return fail();
        path.push_back({at, cls, events});
        const auto event = midi::ReadEvent(bytes, at, bound, state);
        if (!event) return fail();
        at = event->end;
        if (event->kind == midi::EventKind::Stray) continue;
        if (event->kind == midi::EventKind::EndOfTrack) {
            if (at == goodEnd || at == otherGoodEnd) return Outcome::Qualifies;
            return fail();
        }
        if (++events >= longEnough && longEnough > 0) return Outcome::Qualifies;
    }
}

}  // namespace

bool ZeroRunAt(std::span<const std::uint8_t> bytes, std::size_t at, std::size_t bound) {
    if (bound - at < kZeroRun || bytes[at] != 0) return false;
    return std::all_of(bytes.begin() + static_cast<std::ptrdiff_t>(at),
                       bytes.begin() + static_cast<std::ptrdiff_t>(at + kZeroRun),
                       [](std::uint8_t byte) { return byte == 0; });
}

std::optional<Resume> FindResume(std::span<const std::uint8_t> bytes, std::size_t damagedAt,
                                 const midi::ReadState& state, std::size_t bound,
                                 const TrackBounds& bounds) {
    std::vector<Node> path;
    // The track's own events: before its claimed end when that is believable.
    const midi::ReadState resumed = kResumeUnderRunningStatus ? state : midi::ReadState{};
    {
        Memo memo(damagedAt + 1, bound);
        for (std::size_t at = damagedAt + 1; at < bound; ++at) {
            if (InZeros(bytes, at, bound)) continue;
            if (Try(bytes, at, resumed, bound, bound, bounds.limit, kResumeEvents, kMemoAhead, memo,
                    path) ==
                Outcome::Qualifies) {
                return Resume{at, resumed, false};
            }
        }
    }
    // Past it: the next track, found only by events that run to its end. It
    // is searched once, so everything is remembered.
    if (bound == bounds.limit || !bounds.claimBelievable) return std::nullopt;
    Memo memo(bound, bounds.limit);
    for (std::size_t at = bound; at < bounds.limit; ++at) {
        if (InZeros(bytes, at, bounds.limit)) continue;
        if (Try(bytes, at, midi::ReadState{}, bounds.limit, bounds.limit, bounds.limit, 0,
                bounds.limit, memo, path) == Outcome::Qualifies) {
            return Resume{at, midi::ReadState{}, true};
        }
    }
    return std::nullopt;
}

}  // namespace seqwright::salvage
