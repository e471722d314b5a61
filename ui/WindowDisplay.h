#pragma once
// The RunDisplay of the Windows program: the busy pointer, the notices and
// the "Create 1-SEQ" choice belong to the main window, the progress
// operations to the progress window.

#include "MainFormState.h"
#include "RunDisplay.h"

namespace seqwright::ui {

class WindowDisplay final : public RunDisplay {
  public:
    explicit WindowDisplay(MainFormState& form) : form_(form) {}

    void BusyPointerOn() override;
    void BusyPointerOff() override;
    void ShowProgress() override;
    void CloseProgress() override;
    void SetStatusText(std::string_view text) override;
    void RepaintStatusText() override;
    void SetPercentText(std::string_view text) override;
    void RepaintPercentText() override;
    void ShowNotice(std::string_view text) override;
    bool Create1SeqTicked() override;

  private:
    MainFormState& form_;
};

}  // namespace seqwright::ui
