#pragma once
// Everything the repair engine asks of a user interface. The engine never
// touches a window: a front end (the Windows program, the command line, the
// page, a test) implements these operations and hands them to the repair:
// RepairFile on disk (disk/), RepairImage on bytes in memory.

#include <string_view>

namespace seqwright {

class RunDisplay {
  public:
    virtual ~RunDisplay() = default;

    // The application-wide hourglass while a file is repaired.
    virtual void BusyPointerOn() = 0;
    virtual void BusyPointerOff() = 0;

    // The progress window: shown before the walk, closed after it.
    virtual void ShowProgress() = 0;
    virtual void CloseProgress() = 0;

    // One or two lines, separated by CR LF.
    virtual void SetStatusText(std::string_view text) = 0;
    virtual void RepaintStatusText() = 0;

    // A whole number followed by "%".
    virtual void SetPercentText(std::string_view text) = 0;
    virtual void RepaintPercentText() = 0;

    // Modal: returns once the user has read and closed the notice.
    virtual void ShowNotice(std::string_view text) = 0;

    // Asked afresh at every flush: the user may change it during a run.
    virtual bool Create1SeqTicked() = 0;
};

}  // namespace seqwright
