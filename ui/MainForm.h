#pragma once
// The main window (form Seqwright): the description, "Create 1-SEQ" and the
// two buttons of Command1. It lives from the program's start to its end.

#include <windows.h>

namespace seqwright::ui {

bool RegisterMainForm(HINSTANCE instance);

// Creates the window, centres it on the screen and shows it.
HWND CreateMainForm(HINSTANCE instance, int show);

}  // namespace seqwright::ui
