#include "ResumeSearch.h"

#include <algorithm>
#include <bitset>
#include <cstring>
#include <vector>

namespace seqwright::salvage {

namespace {

// Places remembered ahead of the one being tried, so that the memory a
// search takes stays small however far a try reads.
constexpr std::size_t kMemoAhead = 4096;
// How far past the first place that qualifies a place whose events keep to
// the running status in force is looked for.
constexpr std::size_t kSteadyWindow = 64;
// Events in running status after which the status is trusted to go on.
constexpr std::uint32_t kTrustedRun = 4;
// Notes that, begun and ended, qualify a run cut short by further damage.
constexpr int kShortNotesRun = 8;

// What reading from a place depends on besides the bytes: whether there is
// a running status, and how many data bytes it takes.
int StateClass(const midi::ReadState& state) {
    return state.runningStatus == 0 ? 0 : midi::DataBytesOf(state.runningStatus);
}

// A place never starts inside a run of zeros, nor at its last zero, but
// for a zero delta time before a status byte: the data a zero would begin
// reads as notes of nothing.
bool InZeros(std::span<const std::uint8_t> bytes, std::size_t at, std::size_t bound) {
    if (bytes[at] != 0) return false;
    if (at + 1 < bound && bytes[at + 1] >= 0x80) return false;
    if (at > 0 && bytes[at - 1] == 0) return true;
    return at + 1 < bound && bytes[at + 1] == 0;
}

enum class Outcome { Qualifies, Fails };

// How the events tried begin.
struct First {
    bool statusByte = false;  // a channel message with its own status byte
    std::size_t body = 0;     // where that status byte lies
    int events = 0;           // read well formed, when the try failed
};

// Remembers, for each (place, state class) tried, that reading from it fails
// after a number of events. Places are tried in order and reading only goes
// forward, so a place behind the one tried is never asked about again: a
// window of places ahead of it is enough, and small, where a try reads a
// bounded number of events. Where tries read on without bound (the next
// track's events, to their end), every place is remembered, a bit for each
// state class.
class Memo {
  public:
    // whole: every place from `from` on; else the window ahead of the try.
    Memo(std::size_t from, bool whole) : from_(from), whole_(whole) {
        if (!whole_) window_.resize(kMemoAhead);
    }

    // 0: not known; else 1 + the events read well formed before the failure
    // (no count is kept for the whole).
    int Get(std::size_t at, int cls) const {
        if (whole_) {
            const std::size_t slot = at - from_;
            return at >= from_ && slot < fails_.size() && (fails_[slot] >> cls & 1) ? 1 : 0;
        }
        const Slot& slot = window_[at % window_.size()];
        return slot.at == at ? slot.marks[cls] : 0;
    }

    void Set(std::size_t at, int cls, int eventsBeforeFailure, std::size_t tryAt) {
        if (at < from_) return;
        if (whole_) {
            const std::size_t slot = at - from_;
            if (slot >= fails_.size()) fails_.resize(slot + 1 + 256, 0);
            fails_[slot] = static_cast<std::uint8_t>(fails_[slot] | 1 << cls);
            return;
        }
        if (at >= tryAt + window_.size()) return;
        Slot& slot = window_[at % window_.size()];
        if (slot.at != at) slot = {at, {0, 0, 0}};
        slot.marks[cls] = static_cast<std::uint8_t>(std::min(eventsBeforeFailure, 254) + 1);
    }

    bool Whole() const { return whole_; }

    // Reading on from the place reaches a good end: kept for the whole
    // only, where tries read to the end.
    bool Succeeds(std::size_t at, int cls) const {
        const std::size_t slot = at - from_;
        return whole_ && at >= from_ && slot < fails_.size() && (fails_[slot] >> (cls + 3) & 1);
    }

    void SetSuccess(std::size_t at, int cls) {
        if (!whole_ || at < from_) return;
        const std::size_t slot = at - from_;
        if (slot >= fails_.size()) fails_.resize(slot + 1 + 256, 0);
        fails_[slot] = static_cast<std::uint8_t>(fails_[slot] | 1 << (cls + 3));
    }

  private:
    struct Slot {
        std::size_t at = static_cast<std::size_t>(-1);
        std::uint8_t marks[3] = {0, 0, 0};
    };
    std::size_t from_;
    bool whole_;
    std::vector<Slot> window_;
    std::vector<std::uint8_t> fails_;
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
            bool firstOfItsOwn, Memo& memo, std::vector<Node>& path, First& first,
            bool ownStatusOnly, bool strict = false, bool memoSuccess = false,
            bool endQualifies = false) {
    const std::size_t tryAt = at;
    const midi::ReadState startState = state;
    path.clear();
    int events = 0;
    bool explicitOnly = true;  // no event so far in running status
    first = First{};
    // Tries that read to the end keep no list of the places they read
    // (it would grow with the track): those are found again by reading anew.
    const bool whole = memo.Whole();
    std::size_t nodes = 0;     // places read, when whole
    std::size_t lastNode = 0;  // the last of them
    auto mark = [&](bool success) {
        midi::ReadState again = startState;
        for (std::size_t place = tryAt, n = 0; n < nodes; ++n) {
            const int cls = StateClass(again);
            if (success) {
                memo.SetSuccess(place, cls);
            } else {
                memo.Set(place, cls, 0, tryAt);
            }
            if (place == lastNode) break;
            const auto event = midi::ReadEvent(bytes, place, bound, again);
            if (!event) break;  // never: each place but the last read well formed
            place = event->end;
        }
    };
    auto fail = [&] {
        first.events = events;
        if (strict) return Outcome::Fails;
        if (whole) {
            mark(false);
        } else {
            for (const Node& node : path) memo.Set(node.at, node.cls, events - node.eventsBefore, tryAt);
        }
        return Outcome::Fails;
    };
    // Where tries read to a good end with no condition on their start, a
    // place from which reading once got there is as good as there.
    auto succeed = [&] {
        if (memoSuccess && whole) mark(true);
        return Outcome::Qualifies;
    };
    while (true) {
        if (at >= bound) return fail();
        const int cls = StateClass(state);
        if (memoSuccess && memo.Succeeds(at, cls)) return succeed();
        if (const int known = strict ? 0 : memo.Get(at, cls); known > 0) {
            if (longEnough > 0 && events + known - 1 >= longEnough) return Outcome::Qualifies;
            events += known - 1;
            return fail();
        }
        if (ZeroRunAt(bytes, at, bound)) return fail();
        if (whole) {
            ++nodes;
            lastNode = at;
        } else {
            path.push_back({at, cls, events});
        }
        const std::uint8_t running = state.runningStatus;
        const auto event = midi::ReadEvent(bytes, at, bound, state);
        if (!event) return fail();
        if (strict && event->kind == midi::EventKind::Channel && running != 0 &&
            state.runningStatus != running)
            return fail();
        // Without a running status to trust, one that a byte after the
        // damage sets may be a byte of a delta time: only events with their
        // own status byte are taken.
        if (ownStatusOnly && event->kind == midi::EventKind::Channel && bytes[event->body] < 0x80)
            return fail();
        at = event->end;
        // Stray bytes are read past in a track, but taken for no part of a
        // run that resumes: random damage holds many.
        if (event->kind == midi::EventKind::Stray) return fail();
        if (event->kind == midi::EventKind::Channel && bytes[event->body] < 0x80) explicitOnly = false;
        // A track whose status is not known begins with a meta or sysex
        // event, as a track does: a status byte cannot be told from the
        // first byte of a delta time. (Nothing is remembered of a first
        // event: from elsewhere, reading on from it may hold.)
        if (firstOfItsOwn && (whole ? nodes : path.size()) == 1 &&
            event->kind == midi::EventKind::Channel) {
            path.clear();
            nodes = 0;
            return fail();
        }
        if (events == 0 && event->kind == midi::EventKind::Channel) {
            first.statusByte = bytes[event->body] >= 0x80;
            first.body = event->body;
        }
        if (event->kind == midi::EventKind::EndOfTrack) {
            // A few events before it may be damage that looks like events,
            // unless each carries its own status byte: short of a long
            // enough run, only such events and the End of Track itself.
            const bool whole = longEnough == 0 || events == 0 || explicitOnly || endQualifies;
            if ((at == goodEnd || at == otherGoodEnd) && whole) return succeed();
            // From a later place the run might qualify: nothing is remembered.
            if (at == goodEnd || at == otherGoodEnd) {
                path.clear();
                nodes = 0;
            }
            return fail();
        }
        if (++events >= longEnough && longEnough > 0) return Outcome::Qualifies;
    }
}

// Notes whose status byte was lost are judged by the first events of their
// run: at least kNotesAtLeast, most of them in notes begun and ended within
// it, one of them ended within the first kFirstEnded.
constexpr int kNoteWindow = 32;
constexpr int kNotesAtLeast = 4;
constexpr int kFirstEnded = 12;
constexpr std::uint8_t kNoteOn = 0x90;
// The bytes those first events can take: a delta time of 4 and 2 data bytes.
constexpr std::size_t kNoteReach = kFirstEnded * 6;

// Reads the events from `at` that carry no status byte under a note-on
// status: true when they read as notes begun and then ended by a note on at
// velocity 0, as a track of notes in running status holds them. zero: the
// first zero byte at or after `at` (no note ends before it).
bool ReadsAsNotes(std::span<const std::uint8_t> bytes, std::size_t at, std::size_t bound,
                  std::size_t zero, int* endedKeys = nullptr) {
    std::bitset<128> ended;
    const std::size_t start = at;
    midi::ReadState state{kNoteOn, false, 0};
    std::uint8_t sounding[kNoteWindow];  // keys begun and not yet ended
    int soundingCount = 0;
    int events = 0;
    int inEndedNotes = 0;
    while (events < kNoteWindow && at < bound && !ZeroRunAt(bytes, at, bound)) {
        if (inEndedNotes == 0 && zero < at) {
            const std::size_t reach = std::min(bound, start + kNoteReach);
            if (at >= reach) return false;
            const auto* found = static_cast<const std::uint8_t*>(
                std::memchr(bytes.data() + at, 0, reach - at));
            if (found == nullptr) return false;
            zero = static_cast<std::size_t>(found - bytes.data());
        }
        const auto event = midi::ReadEvent(bytes, at, bound, state);
        if (!event || event->kind != midi::EventKind::Channel || bytes[event->body] >= 0x80) break;
        const std::uint8_t key = bytes[event->body];
        if (bytes[event->body + 1] != 0) {
            sounding[soundingCount++] = key;
        } else {
            for (int i = soundingCount - 1; i >= 0; --i) {
                if (sounding[i] != key) continue;
                sounding[i] = sounding[--soundingCount];
                inEndedNotes += 2;
                ended.set(key);
                break;
            }
        }
        ++events;
        at = event->end;
        if (inEndedNotes == 0 && events >= kFirstEnded) return false;
    }
    if (endedKeys != nullptr) *endedKeys = static_cast<int>(ended.count());
    return events >= kNotesAtLeast && inEndedNotes * 5 >= events * 3;
}

// ReadsAsNotes from `at`, finding its zero byte first: none in reach, no
// note ends.
bool ReadsAsNotesFrom(std::span<const std::uint8_t> bytes, std::size_t at, std::size_t bound,
                      int* endedKeys = nullptr) {
    const auto* zero = static_cast<const std::uint8_t*>(
        std::memchr(bytes.data() + at, 0, std::min(bound, at + kNoteReach) - at));
    return zero != nullptr &&
           ReadsAsNotes(bytes, at, bound, static_cast<std::size_t>(zero - bytes.data()), endedKeys);
}

// The one channel of every channel message with a status byte of its own
// from `at` to the End of Track or further damage (and of `channel`, when
// not -1); -1 when there is none or they differ.
int OneChannel(std::span<const std::uint8_t> bytes, std::size_t at, std::size_t bound, int channel,
               std::uint8_t status = kNoteOn) {
    midi::ReadState state{status, false, 0};
    while (at < bound) {
        const auto event = midi::ReadEvent(bytes, at, bound, state);
        if (!event) break;
        // A stray system byte there is further damage: reading on past it
        // may be out of step.
        if (event->kind == midi::EventKind::EndOfTrack || event->kind == midi::EventKind::Stray) break;
        if (event->kind == midi::EventKind::Channel && bytes[event->body] >= 0x80) {
            const int own = bytes[event->body] & 0x0F;
            if (channel >= 0 && channel != own) return -1;
            channel = own;
        }
        at = event->end;
    }
    return channel;
}

// Channel messages with status bytes of their own that end exactly where
// notes in running status begin, a note-on the last of them, all on one
// channel, and either two or more or on the channel of the track's messages
// before the damage (a byte of damage reads as a status byte often, as two
// on one channel seldom): the damage left the notes' status, and reading
// starts at the earliest of them at or after `from`.
std::optional<std::size_t> OwnStatusBefore(std::span<const std::uint8_t> bytes, std::size_t from,
                                           std::size_t at, int channelBefore) {
    // A delta time of up to 4 bytes, a status byte, one or two data bytes.
    constexpr std::size_t kShortest = 3, kLongest = 7;
    std::size_t start = at;
    int found = 0;
    int channel = -1;
    for (std::size_t end = at;;) {
        std::optional<std::size_t> before;
        for (std::size_t back = kShortest; back <= kLongest && back <= end - from; ++back) {
            midi::ReadState state;
            const auto event = midi::ReadEvent(bytes, end - back, end, state);
            if (!event || event->end != end || event->kind != midi::EventKind::Channel ||
                bytes[event->body] < 0x80)
                continue;
            const std::uint8_t status = bytes[event->body];
            if ((found > 0 || (status & 0xF0) == kNoteOn) && (channel < 0 || (status & 0x0F) == channel)) {
                before = end - back;
                channel = status & 0x0F;
            }
            break;
        }
        if (!before) break;
        start = end = *before;
        ++found;
    }
    if (found >= 2 || (found == 1 && channel == channelBefore)) return start;
    return std::nullopt;
}

// The first place in [from, to) where events whose status byte lay in the
// damage resume as notes (see ResumeSearch.h): for longEnough events, or to
// an End of Track at a good end (with orToTheEnd, however few the events).
std::optional<Resume> FindLostStatus(std::span<const std::uint8_t> bytes, std::size_t from,
                                     std::size_t to, std::size_t bound, std::size_t goodEnd,
                                     std::size_t otherGoodEnd, int longEnough, int channelBefore,
                                     Memo& memo, std::vector<Node>& path, First& first,
                                     bool orToTheEnd = false) {
    const midi::ReadState provisional{kNoteOn, false, 0};
    std::size_t zero = from;  // the first zero byte at or after the place tried
    for (std::size_t at = from; at < to && at < bound; ++at) {
        if (InZeros(bytes, at, bound)) continue;
        // A note ended within the first events has its velocity of 0 near:
        // looked for here, where the places tried only move on, at no cost.
        zero = std::max(zero, at);
        while (zero < bound && bytes[zero] != 0) ++zero;
        if (zero >= bound || zero - at >= kNoteReach) continue;
        if (!ReadsAsNotes(bytes, at, bound, zero) ||
            Try(bytes, at, provisional, bound, goodEnd, otherGoodEnd, longEnough, false, memo,
                path, first, false, false, true, orToTheEnd) != Outcome::Qualifies)
            continue;
        // Their status byte may have been left after all.
        if (const auto own = OwnStatusBefore(bytes, from, at, channelBefore))
            return Resume{*own, midi::ReadState{}, false};
        // Notes on another channel than the track's messages would be
        // invented: nothing is guessed from here (reading on from a place
        // read out of step meets bytes that read as status bytes of any
        // channel; a later place may read in step).
        const int channel = OneChannel(bytes, at, bound, channelBefore);
        if (channel < 0) continue;
        const auto status = static_cast<std::uint8_t>(kNoteOn | channel);
        // A byte of the damage may read as the high part of the first delta
        // time: the shortest that reads the same events is taken.
        while (bytes[at] >= 0x80) ++at;
        return Resume{at, midi::ReadState{status, true, 0}, false, status};
    }
    return std::nullopt;
}

}  // namespace

bool ZeroRunAt(std::span<const std::uint8_t> bytes, std::size_t at, std::size_t bound) {
    if (bound - at < kZeroRun || bytes[at] != 0) return false;
    return std::all_of(bytes.begin() + static_cast<std::ptrdiff_t>(at),
                       bytes.begin() + static_cast<std::ptrdiff_t>(at + kZeroRun),
                       [](std::uint8_t byte) { return byte == 0; });
}

bool LostNotesAt(std::span<const std::uint8_t> bytes, std::size_t at, std::size_t bound,
                 std::uint8_t runningStatus) {
    // Note-offs too: in running status they come as chords let go, which
    // read as notes never begun and then ended.
    if ((runningStatus & 0xF0) == kNoteOn) return false;
    // Under a status of two data bytes the notes read in step, and so do a
    // switch's controller messages (a pedal down and up): notes take keys
    // of their own.
    const int keysAtLeast = midi::DataBytesOf(runningStatus) == 2 ? kLostNotesKeys : 0;
    // The places a note's delta time, key and velocity can start at.
    constexpr std::size_t kPlaces = 6;
    for (std::size_t place = at; place < bound && place < at + kPlaces; ++place) {
        int keys = 0;
        if (ReadsAsNotesFrom(bytes, place, bound, &keys) && keys >= keysAtLeast) return true;
    }
    return false;
}

namespace {

// FindTrackWithoutHeader from `from`, or what the track's search found from
// an earlier place when that stands.
std::optional<Resume> NextTrackFrom(std::span<const std::uint8_t> bytes, std::size_t from,
                                    std::size_t limit, NextTrackSearch& search) {
    const bool stands = search.limit == limit && search.from <= from &&
                        (!search.found || search.found->at >= from);
    if (!stands) search = {from, limit, FindTrackWithoutHeader(bytes, from, limit)};
    return search.found;
}

std::optional<Resume> FindOwnResume(std::span<const std::uint8_t> bytes, std::size_t damagedAt,
                                    const midi::ReadState& state, std::size_t bound,
                                    const TrackBounds& bounds, std::uint32_t longestDelta,
                                    NextTrackSearch& nextSearch) {
    std::vector<Node> path;
    First first;
    // The track's own events: before its claimed end when that is believable.
    // They resume under the running status in force before the damage as
    // well as at a status byte (tracks of notes hold few status bytes; at
    // status bytes alone far fewer events come back). That status is trusted
    // to go on after the damage only where a few events of the track ran
    // under it: the status a track set just before the damage (a program
    // change before its notes) tells nothing of what the damage held, and
    // damage read as events sets statuses of its own, each for an event or
    // two.
    const midi::ReadState resumed =
        state.runningEvents >= kTrustedRun ? state : midi::ReadState{};
    {
        Memo memo(damagedAt + 1, false);
        auto qualifies = [&](std::size_t at, bool strict = false) {
            return Try(bytes, at, resumed, bound, bound, bounds.limit, kResumeEvents, false, memo,
                       path, first, resumed.runningStatus == 0, strict) == Outcome::Qualifies;
        };
        // A byte at the edge of the damage that reads as the high part of the
        // first delta time would put every later event late by it: the
        // shortest delta time that reads the same events is taken, unless the
        // longer one is no longer than the track's own before the damage
        // (a byte of damage rarely makes so short a time).
        auto shortest = [&](std::size_t at) {
            if (bytes[at] >= 0x80 && longestDelta > 0) {
                midi::ReadState probe = resumed;
                const auto event = midi::ReadEvent(bytes, at, bound, probe);
                if (event && event->delta <= longestDelta) return at;
            }
            std::size_t last = at;
            while (last + 1 < bound && bytes[last] >= 0x80) ++last;
            return last != at && qualifies(last) ? last : at;
        };
        // With no running status to trust, the track's status byte may have
        // lain in the damage: notes that resume before the first place found
        // at a status byte are taken under a note-on status restored.
        auto orLostStatus = [&](std::optional<Resume> found) -> std::optional<Resume> {
            if (resumed.runningStatus != 0) return found;
            Memo window(damagedAt + 1, false);
            const int channelBefore = state.runningStatus != 0 ? state.runningStatus & 0x0F : -1;
            auto lost = FindLostStatus(bytes, damagedAt + 1, found ? found->at : bound, bound,
                                       bound, bounds.limit, kResumeEvents, channelBefore, window,
                                       path, first);
            if (!lost) return found;
            // The notes go on under the status in force before the damage:
            // nothing was lost but the damage itself.
            if (lost->statusRestored == state.runningStatus) return Resume{lost->at, state, false};
            return lost;
        };
        // Past the claimed end (or anywhere in a track found without its
        // header, whose end is not known), events under the running status
        // whose own status bytes further on are of another channel are the
        // next track's, its header lost in the damage with this one's end.
        auto ownOrNext = [&](std::size_t at) -> std::optional<Resume> {
            if ((at <= bounds.claimedEnd && !bounds.startsAfterGap) ||
                OneChannel(bytes, at, bound, resumed.runningStatus & 0x0F, resumed.runningStatus) >= 0)
                return Resume{at, resumed, false};
            // From the place found: before it lie this track's last events.
            return NextTrackFrom(bytes, at, bounds.limit, nextSearch);
        };
        // Further damage near by can stop a run short of the events it
        // takes (out of step, a run may read past it): under a note-on
        // status, a shorter run qualifies when it reads as notes begun and
        // ended.
        const bool notes = (resumed.runningStatus & 0xF0) == kNoteOn;
        auto shortNotes = [&](std::size_t at) {
            return notes && first.events >= kShortNotesRun && ReadsAsNotesFrom(bytes, at, bound);
        };
        for (std::size_t at = damagedAt + 1; at < bound; ++at) {
            if (InZeros(bytes, at, bound)) continue;
            if (!qualifies(at)) {
                if (shortNotes(at)) return ownOrNext(shortest(at));
                continue;
            }
            if (resumed.runningStatus == 0) return orLostStatus(Resume{shortest(at), resumed, false});
            // Events read out of step with the bytes fall back into step
            // soon, often through a byte of a delta time read as a status
            // byte: a place near by whose events keep to the running status
            // in force is the likelier start.
            if (resumed.runningStatus != 0 && !qualifies(at, true)) {
                const First found = first;
                const std::size_t end = std::min(bound, at + kSteadyWindow);
                for (std::size_t steady = at + 1; steady < end; ++steady) {
                    if (!InZeros(bytes, steady, bound) && qualifies(steady, true))
                        return ownOrNext(shortest(steady));
                }
                first = found;
            }
            // A byte that reads as a status byte here may as well begin a
            // delta time under the running status in force: that reading
            // keeps to what the track was doing, and is taken when it holds.
            if (resumed.runningStatus != 0 && first.statusByte) {
                const std::size_t statusAt = first.body;
                if (qualifies(statusAt)) return ownOrNext(shortest(statusAt));
            }
            return ownOrNext(shortest(at));
        }
        if (auto lost = orLostStatus(std::nullopt)) return lost;
    }
    // Past it: the next track, found only by events that run to its end.
    if (bound == bounds.limit || !bounds.claimBelievable) return std::nullopt;
    return NextTrackFrom(bytes, bound, bounds.limit, nextSearch);
}

}  // namespace

std::optional<Resume> FindResume(std::span<const std::uint8_t> bytes, std::size_t damagedAt,
                                 const midi::ReadState& state, std::size_t bound,
                                 const TrackBounds& bounds, std::uint32_t longestDelta,
                                 std::int32_t eventsBefore, NextTrackSearch& nextSearch) {
    auto own = FindOwnResume(bytes, damagedAt, state, bound, bounds, longestDelta, nextSearch);
    if (own && own->nextTrack) return own;
    // Damage past a claimed end too short may hold this track's end and the
    // next one's header: the next track, when it begins first, is that. A
    // length past the next chunk with hardly an event before the damage is
    // most likely in the damage itself, with this track's events and the
    // next one's header: events found as a track of their own are that.
    const bool lengthInDamage =
        !bounds.claimBelievable && eventsBefore < static_cast<std::int32_t>(kTrustedRun);
    if (damagedAt > bounds.claimedEnd || lengthInDamage) {
        auto next = NextTrackFrom(bytes, damagedAt + 1, bounds.limit, nextSearch);
        if (next && (!own || next->at < own->at || (lengthInDamage && next->at == own->at)))
            return next;
    }
    return own;
}

std::optional<Resume> FindTrackWithoutHeader(std::span<const std::uint8_t> bytes,
                                             std::size_t from, std::size_t limit) {
    // It is searched once, so everything is remembered.
    std::vector<Node> path;
    First first;
    Memo memo(from, true);
    std::optional<Resume> found;
    for (std::size_t at = from; at < limit; ++at) {
        if (InZeros(bytes, at, limit)) continue;
        if (Try(bytes, at, midi::ReadState{}, limit, limit, limit, 0, true, memo, path, first,
                false) == Outcome::Qualifies) {
            found = Resume{at, midi::ReadState{}, true};
            break;
        }
    }
    // Its start wiped, a track of notes resumes without its status byte:
    // to its End of Track, or for long enough (further damage may lie
    // before its end). Those tries qualify where the ones above fail (16
    // events short of an End of Track), so they remember apart.
    Memo notes(from, true);
    auto lost = FindLostStatus(bytes, from, found ? found->at : limit, limit, limit, limit,
                               kResumeEvents, -1, notes, path, first, true);
    if (!lost) return found;
    lost->nextTrack = true;
    return lost;
}

}  // namespace seqwright::salvage
