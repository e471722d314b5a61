#pragma once
// Small helpers shared by the two forms' controls.

#include <windows.h>

#include <string>

namespace seqwright::ui {

// A visible child control with a control id; sized later, at the window's DPI.
HWND CreateChild(HWND parent, const wchar_t* className, const wchar_t* text, DWORD style,
                 DWORD exStyle, int id);

std::wstring TextOf(HWND window);

// Repaints the window and its children before returning.
void RepaintNow(HWND window);

}  // namespace seqwright::ui
