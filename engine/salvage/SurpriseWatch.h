#pragma once
// Watches a track read well formed for a stretch of events much more
// surprising than the track's music before it: bytes read out of step after
// a smashed byte can go on well formed to the End of Track (a status byte
// taken into every delta time, notes read as program changes), and only how
// unlike the track they are gives them away. Each event costs what the
// events before it predict of it; a cumulative sum of its excess over the
// track's mean raises the alarm.

#include <cstddef>
#include <optional>

#include "EventModel.h"

namespace seqwright::salvage {

class SurpriseWatch {
  public:
    // The event that starts at `at`, read well formed; returns where the
    // surprising stretch began once it is surprising enough.
    std::optional<std::size_t> Watch(const EventFeatures& event, std::size_t at);
    // The track's events watched so far.
    const EventModel& Seen() const { return seen_; }

  private:
    EventModel seen_;
    std::size_t events_ = 0;
    double mean_ = 0;
    double sum_ = 0;
    std::size_t since_ = 0;
};

}  // namespace seqwright::salvage
