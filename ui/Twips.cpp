/*
 * Turns designed twips into pixels at a given DPI and sizes or places windows with the result.
 * Centring reads the window's current outer size, so it has to come after the sizing.
 */
#include "Twips.h"

#include <cmath>

#include "Dpi.h"

namespace seqwright::ui {

// MulDiv multiplies in 64 bits and rounds to the nearest: 70 twips at 96 DPI are 4.67, so 5
// pixels.
int TwipsToPixels(int twips, UINT dpi) { return ::MulDiv(twips, static_cast<int>(dpi), 1440); }

int TwipsToPixels(double twips, UINT dpi) {
    // A half rounds away from zero: 3247.5 twips at 96 DPI are 216.5, so 217 pixels.
    return static_cast<int>(std::lround(twips * static_cast<double>(dpi) / 1440.0));
}

void PlaceInTwips(HWND control, const TwipsBox& box, UINT dpi) {
    ::SetWindowPos(control, nullptr, TwipsToPixels(box.left, dpi), TwipsToPixels(box.top, dpi),
                   TwipsToPixels(box.width, dpi), TwipsToPixels(box.height, dpi),
                   SWP_NOZORDER | SWP_NOACTIVATE);
}

void SetClientSizeInTwips(HWND window, int width, int height, UINT dpi) {
    const RECT client{0, 0, TwipsToPixels(width, dpi), TwipsToPixels(height, dpi)};
    const auto style = static_cast<DWORD>(::GetWindowLongPtrW(window, GWL_STYLE));
    const auto exStyle = static_cast<DWORD>(::GetWindowLongPtrW(window, GWL_EXSTYLE));
    // The frame depends on the styles, so they are read from the window itself. Only the
    // differences of the edges are used below; the position stays.
    const RECT outer = OuterRectFor(client, style, exStyle, dpi);
    ::SetWindowPos(window, nullptr, 0, 0, outer.right - outer.left, outer.bottom - outer.top,
                   SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void CentreOnScreen(HWND window) {
    RECT outer{};
    ::GetWindowRect(window, &outer);
    // Each half first, then the difference, as the designed formula has it.
    const double left = ::GetSystemMetrics(SM_CXSCREEN) / 2.0 - (outer.right - outer.left) / 2.0;
    // The halves stay fractional until the final rounding: a height of 75 on a screen of 1080
    // gives 540 - 37.5 = 502.5, so 503.
    const double top = ::GetSystemMetrics(SM_CYSCREEN) / 2.0 - (outer.bottom - outer.top) / 2.0;
    ::SetWindowPos(window, nullptr, static_cast<int>(std::lround(left)),
                   static_cast<int>(std::lround(top)), 0, 0,
                   SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

}  // namespace seqwright::ui
