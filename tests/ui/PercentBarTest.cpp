#include "PercentBar.h"

#include <gtest/gtest.h>

#include <string_view>

namespace seqwright::ui {
namespace {

TEST(PercentBar, ReadsTheNumberBeforeTheLastCharacter) {
    const struct {
        std::string_view text;
        double number;
    } cases[] = {
        {"37%", 37},  {"0%", 0}, {"100%", 100}, {"  8%", 8},  // leading blanks skipped
        {"12a%", 12},  // reading stops at the first non-digit
        {"%", 0},      // no number at all
        {"x5%", 0},
    };
    for (const auto& c : cases) EXPECT_EQ(PercentNumber(c.text), c.number) << c.text;
}

TEST(PercentBar, WidthIsHundredthsOfTheBoxWithTheFractionKept) {
    EXPECT_EQ(BarWidthTwips(6495, 0), 0.0f);
    // 64.95 twips a percent: a whole-number division would give 64.
    EXPECT_FLOAT_EQ(BarWidthTwips(6495, 40), 2598.0f);
    EXPECT_FLOAT_EQ(BarWidthTwips(6495, 99), 6430.05f);
    EXPECT_FLOAT_EQ(BarWidthTwips(6495, 100), 6495.0f);
}

}  // namespace
}  // namespace seqwright::ui
