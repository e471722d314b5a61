#pragma once
// Writes the steps of a track's reading into the copy: its events as they
// stand where it can, their delta times written anew where left-out bytes
// (a stray system byte, damage) came before them, a status written where
// running status follows a meta or sysex event or where a status is
// restored; and keeps the account of what it kept and left out.

#include <cstdint>
#include <span>
#include <vector>

#include "MidiEvents.h"
#include "TrackDecoder.h"
#include "TrackRead.h"

namespace seqwright::salvage {

class TrackWriter final : public StepSink {
  public:
    TrackWriter(std::span<const std::uint8_t> bytes, const TrackBounds& bounds,
                std::vector<std::uint8_t>& out);

    void Take(const DecodedStep& step) override;
    // Closes the account: a track without its own End of Track is cut where
    // its last damage began, or after its last event.
    TrackRead Finish();

  private:
    void Flush(std::size_t to);
    void Event(const DecodedStep& step);

    std::span<const std::uint8_t> bytes_;
    std::vector<std::uint8_t>& out_;
    TrackRead read_;
    midi::ReadState state_;
    std::size_t copyFrom_;  // bytes from here to the last step's end are kept as they stand
    std::size_t damageFrom_ = 0;
    bool inDamage_ = false;
    std::uint32_t carried_ = 0;  // delta times of stray bytes left out
    bool rewrite_ = false;       // the next event's delta time is written anew
    bool afterGap_;
    bool restoring_ = false;  // the next status written is a restored one
    std::uint64_t tick_ = 0;
};

}  // namespace seqwright::salvage
