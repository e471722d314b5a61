#include "WindowDisplay.h"

#include "StatusForm.h"
#include "WinText.h"

namespace seqwright::ui {

// The main window and the progress window keep the hourglass on
// WM_SETCURSOR while the flag is up; SetCursor shows it at once.
void WindowDisplay::BusyPointerOn() {
    form_.busy = true;
    ::SetCursor(::LoadCursorW(nullptr, IDC_WAIT));
}

void WindowDisplay::BusyPointerOff() {
    form_.busy = false;
    ::SetCursor(::LoadCursorW(nullptr, IDC_ARROW));
}

void WindowDisplay::ShowProgress() { Status::Show(); }
void WindowDisplay::CloseProgress() { Status::Close(); }
void WindowDisplay::SetStatusText(std::string_view text) { Status::SetStatusText(text); }
void WindowDisplay::RepaintStatusText() { Status::RepaintStatusText(); }
void WindowDisplay::SetPercentText(std::string_view text) { Status::SetPercentText(text); }
void WindowDisplay::RepaintPercentText() { Status::RepaintPercentText(); }

// OK alone, no icon; the title bar shows the program's title. The progress
// window shows the counts as they are while the notice is up.
void WindowDisplay::ShowNotice(std::string_view text) {
    Status::ShowAsItStands();
    ::MessageBoxW(form_.window, win::Widen(text).c_str(), L"Seqwright", MB_OK);
}

// Read at the moment of the call: the user may tick it during the repair.
bool WindowDisplay::Create1SeqTicked() {
    return ::SendMessageW(form_.check1, BM_GETCHECK, 0, 0) == BST_CHECKED;
}

}  // namespace seqwright::ui
