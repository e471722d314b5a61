#pragma once
// Watches a track read well formed for a stretch of events much more
// surprising than the track's music before it: bytes read out of step after
// a smashed byte can go on well formed to the End of Track (a status byte
// taken into every delta time, say), and only how unlike the track they are
// gives them away. Each event costs what the events before it predict of it
// (its delta time, status and data bytes); a cumulative sum of its excess
// over the track's mean raises the alarm.

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>

#include "EventModel.h"

namespace seqwright::salvage {

class SurpriseWatch {
  public:
    // The event that starts at `at`, read well formed; returns where the
    // surprising stretch began once it is surprising enough.
    std::optional<std::size_t> Watch(const EventFeatures& event, std::size_t at);

  private:
    double Cost(const EventFeatures& event) const;
    void Count(const EventFeatures& event);

    // Delta times told apart: up to those of a few bars at any division.
    static constexpr std::size_t kDeltas = 16384;
    std::array<std::uint32_t, kDeltas + 1> deltas_{};  // the last: all longer ones
    std::array<std::uint32_t, 3> kinds_{};  // own status, running status, other
    std::array<std::uint32_t, 112> statuses_{};
    std::array<std::array<std::uint32_t, 128>, 7> data1_{};
    std::array<std::array<std::uint32_t, 128>, 7> data2_{};
    std::array<std::uint32_t, 7> types_{};
    std::uint32_t events_ = 0;
    std::uint32_t ownStatuses_ = 0;
    double mean_ = 0;
    double sum_ = 0;
    std::size_t since_ = 0;
};

}  // namespace seqwright::salvage
