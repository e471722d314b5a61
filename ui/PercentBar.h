#pragma once
// The arithmetic of the progress bar, apart from any window.

#include <string_view>

namespace seqwright::ui {

// The number of a percent text such as "37%": the text without its last
// character, read as a decimal number. Leading blanks are skipped, reading
// stops at the first character that cannot continue the number, and a text
// without a number reads as 0.
double PercentNumber(std::string_view percentText);

// The bar's width in twips: the box's width / 100 * number, the division
// first, in double precision, kept as single precision like the designed
// twips values.
float BarWidthTwips(int boxWidthTwips, double number);

}  // namespace seqwright::ui
