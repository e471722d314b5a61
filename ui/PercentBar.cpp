#include "PercentBar.h"

#include <cstdlib>
#include <string>

namespace seqwright::ui {

double PercentNumber(std::string_view percentText) {
    // strtod skips leading blanks, stops at the first character that cannot
    // continue the number and gives 0 when there is none.
    const std::string rest(percentText.substr(0, percentText.empty() ? 0 : percentText.size() - 1));
    return std::strtod(rest.c_str(), nullptr);
}

float BarWidthTwips(int boxWidthTwips, double number) {
    return static_cast<float>(static_cast<double>(boxWidthTwips) / 100.0 * number);
}

}  // namespace seqwright::ui
