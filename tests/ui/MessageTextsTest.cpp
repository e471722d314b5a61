/*
 * Compares the Fix command's closing texts as whole strings, so a changed word, space or blank
 * line fails a test.
 */
#include "MessageTexts.h"

#include <gtest/gtest.h>

namespace seqwright::ui {
namespace {

TEST(MessageTexts, SummaryNamesBothFilesThenCountsThenAsks) {
    RepairResult result;
    result.ok = true;
    result.fixedPath = "D:\\Data\\song FIXED.mfb";
    // The two counts differ, so printing them the wrong way round would fail.
    result.trackCount = 17;
    result.headerCount = 3;
    EXPECT_EQ(SummaryText("D:\\Data\\song.mfb", result),
              "D:\\Data\\song.mfb has been converted to D:\\Data\\song FIXED.mfb.\r\n"
              "\r\n"
              "Track Count: 17\r\n"
              "Header Count: 3\r\n"
              "\r\n"
              "Do you want to fix another?");
}

TEST(MessageTexts, FailureGivesItsOwnWordsThenAsks) {
    // ok and the counts stay unset, since FailureText reads nothing but error.text.
    RepairResult result;
    result.error.text = "Could not read \"D:\\x.mfb\": Access is denied.";
    EXPECT_EQ(FailureText(result),
              "Could not read \"D:\\x.mfb\": Access is denied.\r\n\r\nDo you want to fix another?");
}

}  // namespace
}  // namespace seqwright::ui
