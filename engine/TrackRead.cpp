#include "TrackRead.h"

#include <algorithm>
#include <array>
#include <bitset>

#include "ResumeSearch.h"

namespace seqwright::salvage {

namespace {

// Damage is found where the events stop being well formed, often some
// events after the damaged bytes, which read as events first, most often
// through a status byte of another channel: when the search finds the
// track's events again, the events from the earliest such change among the
// last ones read are given up with the damage.
constexpr std::size_t kDistrusted = 16;
// The events remembered: the distrusted ones and the failing one, in a ring
// whose size is a power of 2.
constexpr std::size_t kRemembered = 32;
static_assert(kRemembered > kDistrusted && (kRemembered & (kRemembered - 1)) == 0);
// Bytes left at the end of the sequence within which a failing event is
// taken for one cut short with the file.
constexpr std::size_t kCutEvent = 12;
// Channel messages on one channel after which, in a damaged track, a status
// byte of another channel is taken for damage.
constexpr int kOneChannelRun = 8;

// Where reading stood at an event's start: what it had written and kept.
struct Position {
    std::size_t outSize;
    std::size_t at;
    std::int32_t events;
    std::int32_t lastGapEvents;
};

// What changes only now and then: kept apart, so that remembering a
// position at every event stays cheap.
struct Rare {
    std::size_t gaps = 0;
    std::int32_t strayBytes = 0;
    std::int32_t statusesWritten = 0;
    std::size_t resumedDeltaAt = 0;
    std::size_t resumedDeltaLength = 0;
    std::uint32_t resumedDelta = 0;
};

// What a cut track goes back to: the last event that ends by its claimed end.
struct Checkpoint {
    Position position;
    Rare rare;
};

class Reader {
  public:
    // suspectChannels: the track is known to be damaged, so a status byte of
    // another channel after a long run on one is taken for damage too.
    Reader(std::span<const std::uint8_t> bytes, const TrackBounds& bounds,
           std::vector<std::uint8_t>& out, bool suspectChannels)
        : bytes_(bytes), bounds_(bounds), out_(out), at_(bounds.dataStart),
          bound_(bounds.limit), copyFrom_(bounds.dataStart), afterGap_(bounds.startsAfterGap),
          suspectChannels_(suspectChannels), notesKnown_(!bounds.startsAfterGap) {
        if (bounds.restoredStatus != 0) Restore(bounds.restoredStatus);
        Mark();
    }

    TrackRead Read() {
        while (at_ < bound_) {
            Remember();
            const auto event = ZeroRunAt(bytes_, at_, bound_)
                                   ? std::nullopt
                                   : midi::ReadEvent(bytes_, at_, bound_, state_);
            if (!event || OffChannel(*event) || !Take(*event)) {
                if (!Resume()) break;
                continue;
            }
            Snapshot& read = recent_[(recentNext_ - 1) & (kRemembered - 1)];
            // A track keeps to its channel: a status of another is suspect.
            read.changedStatus = read.state.runningStatus != 0 &&
                                 (state_.runningStatus & 0x0F) != (read.state.runningStatus & 0x0F);
            Pair(*event, read);
            CountRun(*event);
            if (const Snapshot* lost = LostNoteStatus(*event)) {
                if (!Resume(lost)) break;
                continue;
            }
            if (read_.ownEnd) return read_;
        }
        // No End of Track of its own: cut after the last event that ends by
        // its claimed end.
        Flush(at_);
        out_.resize(mark_.position.outSize);
        read_.keptEnd = mark_.position.at;
        read_.events = mark_.position.events;
        const Rare& rare = mark_.rare;
        read_.gaps.resize(rare.gaps);
        if (!read_.gaps.empty()) read_.gaps.back().events = mark_.position.lastGapEvents;
        read_.strayBytes = rare.strayBytes;
        read_.statusesWritten = rare.statusesWritten;
        read_.resumedDeltaAt = rare.resumedDeltaAt;
        read_.resumedDeltaLength = rare.resumedDeltaLength;
        read_.resumedDelta = rare.resumedDelta;
        return read_;
    }

  private:
    // Everything reading has reached at an event's start.
    // The start of an event of the stretch read since the last change of a
    // Rare field: going back to it changes none.
    struct Snapshot {
        Position position;
        midi::ReadState state;
        std::uint64_t tick;
        bool changedStatus;  // the event read from here set a new running status
        // The note it read begins a key already sounding, or ends one not
        // sounding where every note begun is known: notes read out of step.
        bool unpaired;
        bool endedNote;  // it ended a note begun and read in this stretch
        // The channel messages read in a row on one channel before it.
        std::int16_t channel;
        std::int8_t runDataBytes;
        std::int32_t onChannel;
    };

    void Remember() {
        Snapshot& slot = recent_[recentNext_ & (kRemembered - 1)];
        slot.position = Now();
        slot.state = state_;
        slot.tick = tick_;
        slot.changedStatus = slot.unpaired = slot.endedNote = false;
        slot.channel = static_cast<std::int16_t>(channel_);
        slot.runDataBytes = static_cast<std::int8_t>(runDataBytes_);
        slot.onChannel = onChannel_;
        ++recentNext_;
        if (recentCount_ <= kDistrusted) ++recentCount_;
    }

    // The start of the earliest event remembered that changed the running
    // status, or that began notes read out of step: the event after the
    // last note ended before the first note out of pairs. The newest (the
    // failing event's) when there is neither.
    const Snapshot& Distrusted() const {
        std::size_t afterEnded = 0;  // how far back the event after the last note ended lies
        for (std::size_t i = recentCount_; i > 1; --i) {
            const Snapshot& slot = recent_[(recentNext_ - i) & (kRemembered - 1)];
            if (slot.changedStatus) return slot;
            if (slot.unpaired) return recent_[(recentNext_ - (afterEnded ? afterEnded : i)) & (kRemembered - 1)];
            if (slot.endedNote) afterEnded = i - 1;
        }
        return recent_[(recentNext_ - 1) & (kRemembered - 1)];
    }

    // A run of messages under one status other than a note-on's that reads
    // as notes is notes whose status the damage took: a data byte smashed
    // into such a status byte, their own status byte smashed into a data
    // byte after one, or a byte of a delta time read as a status out of
    // step. The start of the damage: the status byte's event when it broke
    // into a run of notes, else a change of channel before the run, else the
    // run's first event.
    const Snapshot* LostNoteStatus(const midi::Event& event) const {
        if (event.kind != midi::EventKind::Channel || runEvents_ != kLostNotesRun ||
            recentCount_ < kLostNotesRun)
            return nullptr;
        const Snapshot& first = recent_[(recentNext_ - kLostNotesRun) & (kRemembered - 1)];
        // Read within the track's claimed end where it is believable, as
        // an intact track is read.
        const std::size_t end = bounds_.claimBelievable && first.position.at < bounds_.claimedEnd
                                    ? bounds_.claimedEnd
                                    : bound_;
        if (!LostNotesAt(bytes_, first.position.at, end, state_.runningStatus)) return nullptr;
        // The status byte's event, unless a stray byte read past since
        // keeps it from being gone back to.
        if (recentCount_ > kLostNotesRun) {
            const Snapshot& status = recent_[(recentNext_ - kLostNotesRun - 1) & (kRemembered - 1)];
            const midi::ReadState& before = status.state;
            const bool brokeIn = before.runningStatus != 0 &&
                                 midi::DataBytesOf(before.runningStatus) == 2 &&
                                 before.runningEvents >= kLostNotesRun;
            if (brokeIn) return &status;
        }
        // A change of channel before it may be where the damage began: its
        // status then is no guide to the notes' channel.
        const Snapshot& distrusted = Distrusted();
        return distrusted.position.at < first.position.at ? &distrusted : &first;
    }

    // The event at at_ is one whose bytes run past the end of the
    // sequence's: it reads well formed when zero bytes make it whole.
    bool CutShort() const {
        if (bound_ != bytes_.size() || bound_ - at_ >= kCutEvent) return false;
        std::array<std::uint8_t, 2 * kCutEvent> whole{};
        std::copy(bytes_.begin() + static_cast<std::ptrdiff_t>(at_), bytes_.end(), whole.begin());
        midi::ReadState state = state_;
        const auto event = midi::ReadEvent(whole, 0, whole.size(), state);
        return event && event->end > bound_ - at_;
    }

    // Counts the channel messages in a row under one status since it was
    // set (its byte may come again: read out of step, a byte of a two-byte
    // delta time does).
    void CountRun(const midi::Event& event) {
        if (event.kind != midi::EventKind::Channel) {
            runStatus_ = 0;
        } else if (state_.runningStatus != runStatus_) {
            runStatus_ = state_.runningStatus;
            runEvents_ = 0;
        } else if (runEvents_ < kLostNotesRun + 1) {
            ++runEvents_;
        }
    }

    // Keeps the keys sounding, and marks a note out of pairs.
    void Pair(const midi::Event& event, Snapshot& read) {
        if (event.kind != midi::EventKind::Channel) return;
        const std::uint8_t status = state_.runningStatus;
        const int type = status & 0xF0;
        if (type != 0x80 && type != 0x90) return;
        std::size_t data = event.body + (bytes_[event.body] >= 0x80 ? 1 : 0);
        const std::uint8_t key = bytes_[data], velocity = bytes_[data + 1];
        auto& keys = sounding_[status & 0x0F];
        if (type == 0x90 && velocity != 0) {
            read.unpaired = keys.test(key);
            keys.set(key);
        } else if (keys.test(key)) {
            keys.reset(key);
            read.endedNote = true;
        } else {
            read.unpaired = notesKnown_;
        }
    }

    // Goes back to the start of an event remembered.
    void GoBack(const Snapshot& back) {
        Flush(at_);
        out_.resize(back.position.outSize);
        read_.events = back.position.events;
        if (!read_.gaps.empty()) read_.gaps.back().events = back.position.lastGapEvents;
        if (mark_.position.at > back.position.at) mark_.position = back.position;
        state_ = back.state;
        at_ = copyFrom_ = back.position.at;
        tick_ = back.tick;
        // The messages given up count for no run on a channel.
        channel_ = back.channel;
        runDataBytes_ = back.runDataBytes;
        onChannel_ = back.onChannel;
        recentCount_ = 0;
    }

    // A channel message of another channel than the long run before it, or
    // one of a single data byte (a program change, channel pressure) amid a
    // long run of two: a data byte smashed into a status byte reads so.
    bool OffChannel(const midi::Event& event) {
        if (event.kind != midi::EventKind::Channel) return false;
        const int channel = state_.runningStatus & 0x0F;
        const int dataBytes = midi::DataBytesOf(state_.runningStatus);
        const bool sameRun = channel_ == channel && (dataBytes == 2 || runDataBytes_ == 1);
        if (channel_ < 0 || sameRun) {
            if (channel_ < 0 || runDataBytes_ != dataBytes) {
                runDataBytes_ = dataBytes;
                onChannel_ = 0;
            }
            channel_ = channel;
            ++onChannel_;
            return false;
        }
        if (suspectChannels_ && onChannel_ >= kOneChannelRun) return true;
        onChannel_ = 1;
        channel_ = channel;
        runDataBytes_ = dataBytes;
        return false;
    }

    void Flush(std::size_t to) {
        out_.insert(out_.end(), bytes_.begin() + static_cast<std::ptrdiff_t>(copyFrom_),
                    bytes_.begin() + static_cast<std::ptrdiff_t>(to));
        copyFrom_ = to;
    }

    Position Now() const {
        return {out_.size() + (at_ - copyFrom_), at_, read_.events,
                read_.gaps.empty() ? 0 : read_.gaps.back().events};
    }

    void Mark() {
        mark_.position = Now();
        if (!rareChanged_) return;
        mark_.rare = {read_.gaps.size(),      read_.strayBytes,         read_.statusesWritten,
                      read_.resumedDeltaAt,   read_.resumedDeltaLength, read_.resumedDelta};
        rareChanged_ = false;
    }

    // A Rare field changed: no going back over it.
    void RareChanged() {
        rareChanged_ = true;
        recentCount_ = 0;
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
            RareChanged();
            return true;
        }
        if (rewrite_ || afterGap_ || event.statusToWrite != 0) {
            RareChanged();
            Flush(at_);
            if (afterGap_) read_.resumedDeltaAt = out_.size();
            midi::AppendQuantity(out_, static_cast<std::uint32_t>(delta));
            if (afterGap_) {
                read_.resumedDeltaLength = out_.size() - read_.resumedDeltaAt;
                read_.resumedDelta = static_cast<std::uint32_t>(delta);
            }
            if (event.statusToWrite != 0) {
                out_.push_back(event.statusToWrite);
                if (!restoring_) ++read_.statusesWritten;
                restoring_ = false;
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
        longestDelta_ = std::max(longestDelta_, event.delta);
        if (!read_.gaps.empty()) ++read_.gaps.back().events;
        if (at_ <= bounds_.claimedEnd) Mark();
        return true;
    }

    // The events stop being well formed at at_: goes on where they resume.
    // failed: where the damage is known to start, else the events just
    // read may be the damage itself.
    bool Resume(const Snapshot* failed = nullptr) {
        Flush(at_);
        runStatus_ = 0;
        // The bytes end inside this event (the file cut short): nothing
        // read before it is suspect, and nothing can resume.
        if (failed == nullptr && CutShort()) return false;
        const Snapshot from = failed != nullptr ? *failed : Distrusted();
        const std::size_t fromAt = from.position.at;
        const bool believable = bounds_.claimBelievable && fromAt <= bounds_.claimedEnd;
        const std::size_t bound = believable ? bounds_.claimedEnd : bounds_.limit;
        const auto resume = FindResume(bytes_, fromAt, from.state, bound, bounds_, longestDelta_,
                                       from.position.events, nextSearch_);
        // Cut where the damage begins when nothing resumes, too.
        if (fromAt != at_) GoBack(from);
        if (!resume) return false;
        recentCount_ = 0;
        if (resume->nextTrack) {
            read_.nextTrack = resume->at;
            read_.nextTrackStatus = resume->statusRestored;
            // Cut where the damage starts: what came before is the track's,
            // past a claimed end too short as well.
            Mark();
            return false;
        }
        read_.gaps.push_back({at_, resume->at - at_, 0, resume->statusRestored});
        RareChanged();
        // Notes begun in the damage end after it; those begun before may
        // have ended in it.
        for (auto& keys : sounding_) keys.reset();
        notesKnown_ = false;
        at_ = copyFrom_ = resume->at;
        state_ = resume->state;
        restoring_ = false;
        if (resume->statusRestored != 0) Restore(resume->statusRestored);
        bound_ = bound;
        carried_ = 0;
        rewrite_ = false;
        afterGap_ = true;
        return true;
    }

    // The events ahead run under a status whose byte was lost: it is
    // written before the first of them, as no status byte of the input.
    void Restore(std::uint8_t status) {
        state_ = {status, true, 0};
        restoring_ = true;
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
    bool rareChanged_ = true;  // since the last mark
    bool suspectChannels_;
    bool restoring_ = false;  // the next status written is a restored one
    int channel_ = -1;      // of the channel messages read in a row on one channel
    int runDataBytes_ = 0;  // the data bytes they take
    int onChannel_ = 0;     // how many
    std::uint64_t tick_ = 0;
    std::uint32_t longestDelta_ = 0;  // of the events kept
    std::uint8_t runStatus_ = 0;      // of the channel messages just read, 0 for none
    std::uint32_t runEvents_ = 0;     // read under it since the one that set it
    std::array<std::bitset<128>, 16> sounding_{};  // keys begun and not ended, by channel
    bool notesKnown_;  // every note begun since the track's start has been read
    NextTrackSearch nextSearch_;
    // The starts of the last events read in this stretch, the failing one
    // included.
    std::array<Snapshot, kRemembered> recent_{};
    std::size_t recentNext_ = 0;
    std::size_t recentCount_ = 0;
};

}  // namespace

TrackRead ReadTrack(std::span<const std::uint8_t> bytes, const TrackBounds& bounds,
                    std::vector<std::uint8_t>& out) {
    const std::size_t start = out.size();
    TrackRead read = Reader(bytes, bounds, out, false).Read();
    if (read.gaps.empty() && read.ownEnd) return read;
    // Damaged: read again, taking a change of channel for damage as well.
    out.resize(start);
    return Reader(bytes, bounds, out, true).Read();
}

}  // namespace seqwright::salvage
