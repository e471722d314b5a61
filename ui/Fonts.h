#pragma once
// The two fonts of the windows. The caller owns the handle (DeleteObject).

#include <windows.h>

namespace seqwright::ui {

// For every control without a set font: the system's dialog font, "MS Shell
// Dlg 2" at 8 points (a window's default would be the old bitmap System font).
HFONT CreateDialogFont(UINT dpi);

// The percent text: "MS Sans Serif" 8.25 points, bold, ANSI character set.
HFONT CreatePercentFont(UINT dpi);

// Hands `font` to a control, which then draws with it.
void UseFont(HWND control, HFONT font);

}  // namespace seqwright::ui
