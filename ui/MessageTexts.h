#pragma once
// The texts of the Fix command's closing questions.

#include <string>

#include "RepairImage.h"

namespace seqwright::ui {

// After a repair: the input, the FIXED file and the counts, then the question.
std::string SummaryText(const std::string& inputPath, const RepairResult& result);

// After a repair that failed: the failure's own words, then the question.
std::string FailureText(const RepairResult& result);

}  // namespace seqwright::ui
