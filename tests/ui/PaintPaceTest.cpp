/*
 * Checks the pacing of repaints with made-up time points instead of a running clock, so the limits
 * are exact to the microsecond.
 */
#include "PaintPace.h"

#include <gtest/gtest.h>

namespace seqwright::ui {
namespace {

using namespace std::chrono_literals;

TEST(PaintPace, PaintsAtFirstThenOnceTheIntervalHasPassedSinceTheLastPaint) {
    const PaintPace::Clock::time_point start{1h};
    PaintPace pace;
    EXPECT_TRUE(pace.Due(start)) << "the first change paints at once";
    pace.Painted(start);
    EXPECT_FALSE(pace.Due(start));
    EXPECT_FALSE(pace.Due(start + PaintPace::kInterval - 1us));
    EXPECT_TRUE(pace.Due(start + PaintPace::kInterval));
    // Counted from the last paint, not from the first.
    pace.Painted(start + 40ms);
    // 50 - 40 = 10 ms is too early and 55 - 40 = 15 ms is due.
    EXPECT_FALSE(pace.Due(start + 50ms));
    EXPECT_TRUE(pace.Due(start + 55ms));
}

}  // namespace
}  // namespace seqwright::ui
