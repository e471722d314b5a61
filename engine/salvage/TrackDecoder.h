#pragma once
// The cheapest reading of a damaged track's bytes: every byte is either part
// of an event, which costs what the track's model says of it, or damage,
// which costs a fixed amount (a stretch of it more to open). A best path
// over byte positions, the state being the running status, whether the last
// step was damage, and whether a meta or sysex event came since the status.
// After damage, events may run under a status whose byte the damage took:
// a restored status, at a cost.
//
// Linear in the bytes: each byte is reached by at most kReadingsPerByte
// readings, each tried once as an event (and, after damage, under each
// restorable status) and once as damage. Memory stays bounded: the steps of
// the best path are handed on as soon as every reading kept goes back to
// them, and at the latest kDecideWithin bytes on.

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "EventModel.h"

namespace seqwright::salvage {

// NextTrack: the first event of the next track, whose header lay in the
// damage (its status restored, or 0); the steps after it are that track's.
enum class StepKind : std::uint8_t { Event, Restored, Stray, Damage, NextTrack };

struct DecodedStep {
    StepKind kind;
    std::size_t at;
    std::size_t end;
    std::uint8_t status;  // Restored: the status taken
};

class StepSink {
  public:
    virtual void Take(const DecodedStep& step) = 0;

  protected:
    ~StepSink() = default;
};

struct DecodeStart {
    std::size_t at = 0;
    std::uint8_t status = 0;  // the running status there, 0 for none
    bool inDamage = false;    // the bytes before it were damage already
    bool afterOther = false;  // a meta or sysex event came since the status
};

struct Decoded {
    bool ended = false;  // by an End of Track, the last step handed on
    std::size_t end = 0;  // one past the last byte of the last step
    double cost = 0;
};

// Where events after damage may be the next track's, whose header lay in
// the damage, and the music that track is costed under.
struct NextTrack {
    std::size_t from;
    const EventModel* model;
    std::span<const std::uint8_t> restorable;
};

// Hands the steps of the cheapest reading of [start.at, bound) to sink, in
// order: it ends by an End of Track, or runs to bound.
Decoded DecodeTrack(std::span<const std::uint8_t> bytes, const DecodeStart& start,
                    std::size_t bound, const EventModel& model,
                    std::span<const std::uint8_t> restorable, StepSink& sink,
                    const NextTrack* next = nullptr);

}  // namespace seqwright::salvage
