#pragma once
// "Fix .MFB file": choose a file, repair it, report, and offer another.

#include "MainFormState.h"

namespace seqwright::ui {

// Returns when the user cancels the file chooser or answers No.
void RunFixLoop(MainFormState& form);

}  // namespace seqwright::ui
