#pragma once
// A RunDisplay that writes down every call, for tests.

#include <functional>
#include <string>
#include <vector>

#include "RunDisplay.h"

namespace seqwright::test {

class RecordingDisplay : public RunDisplay {
  public:
    void BusyPointerOn() override { events.push_back("busy on"); }
    void BusyPointerOff() override { events.push_back("busy off"); }
    void ShowProgress() override { events.push_back("show progress"); }
    void CloseProgress() override { events.push_back("close progress"); }
    void SetStatusText(std::string_view text) override;
    void RepaintStatusText() override { events.push_back("repaint status"); }
    void SetPercentText(std::string_view text) override;
    void RepaintPercentText() override { events.push_back("repaint percent"); }
    void ShowNotice(std::string_view text) override;
    bool Create1SeqTicked() override;

    // Everything, in call order, e.g. "percent 0%", "status Ready...".
    std::vector<std::string> events;
    std::vector<std::string> notices;
    std::vector<std::string> percents;
    std::vector<std::string> statuses;

    bool ticked = false;
    // When set, asked instead of `ticked`, with the number of calls so far.
    std::function<bool(int)> tickedAt;
    int tickedCalls = 0;
};

}  // namespace seqwright::test
