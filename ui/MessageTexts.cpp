/*
 * Joins the closing texts from the repair's result. Both end in the same question, set off by a
 * blank line.
 */
#include "MessageTexts.h"

namespace seqwright::ui {

namespace {

constexpr const char* kLineBreak = "\r\n";
constexpr const char* kQuestion = "Do you want to fix another?";

}  // namespace

std::string SummaryText(const std::string& inputPath, const RepairResult& result) {
    std::string text = inputPath + " has been converted to " + result.fixedPath + ".";
    text += kLineBreak;
    text += kLineBreak;
    text += "Track Count: " + std::to_string(result.trackCount) + kLineBreak;
    text += "Header Count: " + std::to_string(result.headerCount) + kLineBreak;
    // The count line has already ended, so one more break makes the blank line; FailureText needs
    // two.
    text += kLineBreak;
    return text + kQuestion;
}

std::string FailureText(const RepairResult& result) {
    return result.error.text + kLineBreak + kLineBreak + kQuestion;
}

}  // namespace seqwright::ui
