#include "PercentBar.h"

namespace seqwright::ui {

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

double PercentNumber(std::string_view percentText) {
    std::string_view rest = percentText.substr(0, percentText.empty() ? 0 : percentText.size() - 1);
    std::size_t at = 0;
    while (at < rest.size() && (rest[at] == ' ' || rest[at] == '\t')) ++at;
    double sign = 1.0;
    if (at < rest.size() && (rest[at] == '+' || rest[at] == '-')) {
        if (rest[at] == '-') sign = -1.0;
        ++at;
    }
    double number = 0.0;
    while (at < rest.size() && IsDigit(rest[at])) number = number * 10.0 + (rest[at++] - '0');
    if (at < rest.size() && rest[at] == '.') {
        double scale = 0.1;
        for (++at; at < rest.size() && IsDigit(rest[at]); ++at, scale /= 10.0) {
            number += (rest[at] - '0') * scale;
        }
    }
    return sign * number;
}

float BarWidthTwips(int boxWidthTwips, double number) {
    return static_cast<float>(static_cast<double>(boxWidthTwips) / 100.0 * number);
}

}  // namespace seqwright::ui
