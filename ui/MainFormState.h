#pragma once
// What the main window (form Seqwright) keeps while it lives. It belongs to
// the window: created with it and freed when it is destroyed.

#include <windows.h>

namespace seqwright::ui {

struct MainFormState {
    HWND window = nullptr;
    HWND frame1 = nullptr;
    HWND label1 = nullptr;
    HWND check1 = nullptr;
    HWND command1[2] = {nullptr, nullptr};  // "Fix .MFB file", "Close"
    HFONT font = nullptr;                   // the dialog font at the window's DPI
    HWND focus = nullptr;                   // given back when the window is activated again
    bool busy = false;                      // the busy pointer is on
    bool fixRunning = false;                // the repair loop has not returned yet
};

}  // namespace seqwright::ui
