#pragma once
// How often the progress window paints and yields. Its texts change at every
// chunk, far more often than a screen can show, and every paint and yield is
// a round trip to the window system: a file of many short tracks would wait
// on the screen rather than on the repair. So a change paints and yields only
// once an interval has passed since the last paint; the moments a person
// sees (the window appearing, a notice, the close) paint at once.

#include <chrono>

namespace seqwright::ui {

class PaintPace {
  public:
    using Clock = std::chrono::steady_clock;
    // Under a frame of a 60 Hz screen, so that the main window, which takes
    // input only at the yields, still answers a click within a frame.
    static constexpr std::chrono::milliseconds kInterval{15};

    // True when a paint at `now` keeps to the pace (the first always does).
    bool Due(Clock::time_point now) const { return !painted_ || now - last_ >= kInterval; }
    void Painted(Clock::time_point now) {
        last_ = now;
        painted_ = true;
    }

  private:
    Clock::time_point last_{};
    bool painted_ = false;
};

}  // namespace seqwright::ui
