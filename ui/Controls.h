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

// A window class of the program: its name, procedure and look.
struct WindowClass {
    const wchar_t* name;
    WNDPROC procedure;
    const wchar_t* cursor = IDC_ARROW;  // a system cursor
    HBRUSH background = nullptr;
    HICON icon = nullptr;
    HICON smallIcon = nullptr;
};

bool RegisterWindowClass(HINSTANCE instance, const WindowClass& windowClass);

}  // namespace seqwright::ui
