/*
 * Wraps the Win32 calls that create controls, read their text, repaint them and register window
 * classes. Creation and registration report failure through a null handle or false, which the
 * caller has to check.
 */
#include "Controls.h"

namespace seqwright::ui {

HWND CreateChild(HWND parent, const wchar_t* className, const wchar_t* text, DWORD style,
                 DWORD exStyle, int id) {
    // For a child window the menu argument carries the control id, which WM_COMMAND later reports.
    return ::CreateWindowExW(exStyle, className, text, WS_CHILD | WS_VISIBLE | style, 0, 0, 0, 0,
                             parent, reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)),
                             ::GetModuleHandleW(nullptr), nullptr);
}

std::wstring TextOf(HWND window) {
    // One place more than the text, for the null that GetWindowTextW writes: "37%" needs 4, then
    // shrinks to 3.
    std::wstring text(static_cast<std::size_t>(::GetWindowTextLengthW(window)) + 1, L'\0');
    const int length = ::GetWindowTextW(window, text.data(), static_cast<int>(text.size()));
    text.resize(static_cast<std::size_t>(length > 0 ? length : 0));
    return text;
}

void RepaintNow(HWND window) {
    ::RedrawWindow(window, nullptr, nullptr,
                   RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
}

bool RegisterWindowClass(HINSTANCE instance, const WindowClass& windowClass) {
    WNDCLASSEXW registered{};
    registered.cbSize = sizeof registered;
    registered.lpfnWndProc = windowClass.procedure;
    registered.hInstance = instance;
    registered.hIcon = windowClass.icon;
    registered.hIconSm = windowClass.smallIcon;
    registered.hCursor = ::LoadCursorW(nullptr, windowClass.cursor);
    registered.hbrBackground = windowClass.background;
    registered.lpszClassName = windowClass.name;
    return ::RegisterClassExW(&registered) != 0;
}

}  // namespace seqwright::ui
