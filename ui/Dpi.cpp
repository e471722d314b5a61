/*
 * Finds a window's DPI and the frame size that goes with it. Both functions first try the per-DPI
 * call looked up in user32.dll and fall back to the older system-wide call when it is missing or
 * fails.
 */
#include "Dpi.h"

namespace seqwright::ui {

namespace {

using GetDpiForWindowFn = UINT(WINAPI*)(HWND);
using AdjustWindowRectExForDpiFn = BOOL(WINAPI*)(LPRECT, DWORD, BOOL, DWORD, UINT);

template <typename Fn>
Fn User32Function(const char* name) {
    // Through void (*)() so that GCC accepts the cast of FARPROC.
    return reinterpret_cast<Fn>(
        reinterpret_cast<void (*)()>(::GetProcAddress(::GetModuleHandleW(L"user32.dll"), name)));
}

UINT SystemDpi() {
    HDC screen = ::GetDC(nullptr);
    const int dpi = ::GetDeviceCaps(screen, LOGPIXELSY);
    ::ReleaseDC(nullptr, screen);
    // Without a usable reading, 96 DPI keeps later size calculations from working with zero.
    return dpi > 0 ? static_cast<UINT>(dpi) : USER_DEFAULT_SCREEN_DPI;
}

}  // namespace

UINT DpiOf(HWND window) {
    const auto getDpiForWindow = User32Function<GetDpiForWindowFn>("GetDpiForWindow");
    if (getDpiForWindow != nullptr && window != nullptr) {
        const UINT dpi = getDpiForWindow(window);
        // GetDpiForWindow returns 0 for an invalid window handle.
        if (dpi != 0) return dpi;
    }
    return SystemDpi();
}

RECT OuterRectFor(RECT client, DWORD style, DWORD exStyle, UINT dpi) {
    const auto adjustForDpi =
        User32Function<AdjustWindowRectExForDpiFn>("AdjustWindowRectExForDpi");
    RECT outer = client;
    if (adjustForDpi == nullptr || !adjustForDpi(&outer, style, FALSE, exStyle, dpi)) {
        // Starts again from the client area, so nothing a failed call left in outer is counted
        // twice.
        outer = client;
        ::AdjustWindowRectEx(&outer, style, FALSE, exStyle);
    }
    return outer;
}

}  // namespace seqwright::ui
