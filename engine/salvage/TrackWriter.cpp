#include "TrackWriter.h"

#include <algorithm>

namespace seqwright::salvage {

TrackWriter::TrackWriter(std::span<const std::uint8_t> bytes, const TrackBounds& bounds,
                         std::vector<std::uint8_t>& out)
    : bytes_(bytes), out_(out), copyFrom_(bounds.dataStart), afterGap_(bounds.startsAfterGap) {
    read_.keptEnd = bounds.dataStart;
    if (bounds.restoredStatus != 0) {
        // Written before the first event, as no status byte of the input.
        state_ = {bounds.restoredStatus, true, 0};
        restoring_ = true;
    }
}

void TrackWriter::Flush(std::size_t to) {
    out_.insert(out_.end(), bytes_.begin() + static_cast<std::ptrdiff_t>(copyFrom_),
                bytes_.begin() + static_cast<std::ptrdiff_t>(to));
    copyFrom_ = to;
}

void TrackWriter::Take(const DecodedStep& step) {
    if (read_.nextTrack) return;  // the next track's events
    if (step.kind == StepKind::NextTrack) {
        // This track is cut where the damage began; the events are the
        // next track's, written as a track of their own.
        read_.nextTrack = step.at;
        read_.nextTrackStatus = step.status;
        return;
    }
    if (step.kind == StepKind::Damage) {
        if (!inDamage_) {
            Flush(step.at);
            damageFrom_ = step.at;
            inDamage_ = true;
        }
        copyFrom_ = step.end;
        return;
    }
    if (inDamage_) {
        // Events resume: the damage is a gap. Notes' times across it are
        // not known, so the first event's delta time is written anew.
        read_.gaps.push_back({damageFrom_, step.at - damageFrom_, 0,
                              step.kind == StepKind::Restored ? step.status : std::uint8_t{0}});
        inDamage_ = false;
        afterGap_ = true;
        rewrite_ = false;
        carried_ = 0;
    }
    if (step.kind == StepKind::Restored) {
        state_ = {step.status, true, 0};
        restoring_ = true;
    }
    Event(step);
}

void TrackWriter::Event(const DecodedStep& step) {
    const auto event = midi::ReadEvent(bytes_, step.at, step.end, state_);
    if (!event) return;  // cannot happen: the decoder read it so
    const std::uint64_t delta = std::min<std::uint64_t>(std::uint64_t{carried_} + event->delta, midi::kMaxDelta);
    read_.keptEnd = event->end;
    if (event->kind == midi::EventKind::Stray) {
        // Left out; its time goes to the next event.
        Flush(step.at);
        copyFrom_ = event->end;
        carried_ = static_cast<std::uint32_t>(delta);
        rewrite_ = true;
        read_.strayBytes += static_cast<std::int32_t>(event->end - event->body);
        return;
    }
    if (rewrite_ || afterGap_ || event->statusToWrite != 0) {
        Flush(step.at);
        if (afterGap_) read_.resumedDeltaAt = out_.size();
        midi::AppendQuantity(out_, static_cast<std::uint32_t>(delta));
        if (afterGap_) {
            read_.resumedDeltaLength = out_.size() - read_.resumedDeltaAt;
            read_.resumedDelta = static_cast<std::uint32_t>(delta);
        }
        if (event->statusToWrite != 0) {
            out_.push_back(event->statusToWrite);
            if (!restoring_) ++read_.statusesWritten;
            restoring_ = false;
        }
        copyFrom_ = event->body;
        carried_ = 0;
        rewrite_ = afterGap_ = false;
    }
    tick_ += delta;
    if (event->kind == midi::EventKind::EndOfTrack) {
        Flush(event->end);
        read_.ownEnd = true;
        read_.endTick = tick_;
        return;
    }
    ++read_.events;
    if (!read_.gaps.empty()) ++read_.gaps.back().events;
}

TrackRead TrackWriter::Finish() {
    read_.runningStatus = state_.runningStatus;
    if (read_.ownEnd && !read_.nextTrack) return read_;
    read_.ownEnd = false;
    // Cut where its last damage began, or after its last event.
    if (inDamage_) {
        read_.keptEnd = damageFrom_;
    } else {
        Flush(read_.keptEnd);
    }
    return read_;
}

}  // namespace seqwright::salvage
