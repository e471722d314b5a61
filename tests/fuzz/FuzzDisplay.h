#pragma once
// The display of a fuzz run: it checks the percent texts as they come,
// keeps the notices, and answers "Create 1-SEQ" by the bits of a pattern.

#include <charconv>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "FuzzCheck.h"
#include "SilentDisplay.h"

namespace seqwright::fuzz {

class FuzzDisplay final : public SilentDisplay {
  public:
    explicit FuzzDisplay(std::uint8_t pattern) : pattern_(pattern) {}
    void SetPercentText(std::string_view text) override {
        Check(text.size() >= 2 && text.size() <= 3 && text.back() == '%', "percent text form");
        int number = -1;
        const char* last = text.data() + text.size() - 1;
        const auto read = std::from_chars(text.data(), last, number);
        Check(read.ec == std::errc() && read.ptr == last, "percent text form");
        Check(number >= 0 && number <= 99, "percent text above 99");
        Check(steps_++ > 0 || number == 0, "first percent text is not 0%");
    }
    void ShowNotice(std::string_view text) override { notices.emplace_back(text); }
    bool Create1SeqTicked() override { return (pattern_ >> (asked_++ % 8)) & 1; }

    std::vector<std::string> notices;

  private:
    std::uint8_t pattern_;
    int asked_ = 0;
    int steps_ = 0;
};

}  // namespace seqwright::fuzz
