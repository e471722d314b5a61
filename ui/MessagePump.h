#pragma once
// How the program's own loops hand out window messages: the main loop, and
// the yields of the progress window in the middle of a repair.

#include <windows.h>

namespace seqwright::ui {

// Tab and Shift+Tab move the focus through the controls as in a dialog;
// every other message goes to its window unchanged.
void DispatchUiMessage(MSG& message);

// Runs until the program quits; returns the exit code.
int RunMessageLoop();

// The yield: handles every message waiting for this thread, for all of the
// program's windows, then returns.
void ProcessWaitingMessages();

}  // namespace seqwright::ui
