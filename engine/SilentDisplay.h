#pragma once
// A display that shows nothing and never ticks "Create 1-SEQ": for runs that
// no one watches (benchmarks, batch measurements), and the base of displays
// that look at a few calls alone.

#include "RunDisplay.h"

namespace seqwright {

class SilentDisplay : public RunDisplay {
  public:
    void BusyPointerOn() override {}
    void BusyPointerOff() override {}
    void ShowProgress() override {}
    void CloseProgress() override {}
    void SetStatusText(std::string_view) override {}
    void RepaintStatusText() override {}
    void SetPercentText(std::string_view) override {}
    void RepaintPercentText() override {}
    void ShowNotice(std::string_view) override {}
    bool Create1SeqTicked() override { return false; }
};

}  // namespace seqwright
