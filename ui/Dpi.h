#pragma once
// The display's real DPI and what depends on it. The per-DPI calls of newer
// Windows versions are looked up at run time, so the program still starts
// where they are missing (it then uses the system DPI).

#include <windows.h>

namespace seqwright::ui {

// 96 is 100 %.
UINT DpiOf(HWND window);

// The outer rectangle of a window whose client area is `client`.
RECT OuterRectFor(RECT client, DWORD style, DWORD exStyle, UINT dpi);

}  // namespace seqwright::ui
