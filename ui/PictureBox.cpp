/*
 * Registers the two window classes of the percent bar and paints them. An owner-drawn static sends
 * WM_DRAWITEM to its parent, so the box's procedure draws Label2: white ground, then the stretch
 * of the bar beneath, then the text. The bar window fills the rest of itself with the same yellow,
 * so the two parts join without a seam. The bar's width is not kept here but read from its window
 * at each drawing of the label, which therefore has to be redrawn after the bar is resized.
 */
#include "PictureBox.h"

#include <string>

#include "Controls.h"
#include "StatusIds.h"

namespace seqwright::ui {

namespace {

constexpr COLORREF kBoxColour = RGB(255, 255, 255);
constexpr COLORREF kBarColour = RGB(255, 255, 0);

void Fill(HDC dc, const RECT& area, COLORREF colour) {
    ::SetDCBrushColor(dc, colour);
    ::FillRect(dc, &area, static_cast<HBRUSH>(::GetStockObject(DC_BRUSH)));
}

// Label2 has a transparent background: what lies beneath it (the white box
// and the part of the bar under it) is painted first, then the text.
void DrawPercentLabel(HWND box, const DRAWITEMSTRUCT& item) {
    HDC dc = item.hDC;
    Fill(dc, item.rcItem, kBoxColour);
    if (HWND bar = ::GetDlgItem(box, kShape1Id); bar != nullptr && ::IsWindowVisible(bar)) {
        // GetWindowRect answers in screen coordinates. Mapping the RECT as two points turns it
        // into the label's own client coordinates, the ones rcItem uses.
        RECT barArea{};
        ::GetWindowRect(bar, &barArea);
        ::MapWindowPoints(nullptr, item.hwndItem, reinterpret_cast<POINT*>(&barArea), 2);
        RECT under{};
        // The intersection is empty until the bar reaches the label. At 96 DPI and 50% the bar is
        // 217 pixels wide and the label starts at pixel 200, so the label's first 17 columns turn
        // yellow.
        if (::IntersectRect(&under, &barArea, &item.rcItem)) Fill(dc, under, kBarColour);
    }
    const std::wstring text = TextOf(item.hwndItem);
    const auto font = reinterpret_cast<HFONT>(::SendMessageW(item.hwndItem, WM_GETFONT, 0, 0));
    // The font belongs to the label's owner and the DC to the system, so the previous font goes
    // back in before returning.
    const HGDIOBJ oldFont = font != nullptr ? ::SelectObject(dc, font) : nullptr;
    ::SetBkMode(dc, TRANSPARENT);
    ::SetTextColor(dc, ::GetSysColor(COLOR_BTNTEXT));
    RECT area = item.rcItem;
    ::DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &area,
                DT_CENTER | DT_WORDBREAK | DT_NOPREFIX);
    if (oldFont != nullptr) ::SelectObject(dc, oldFont);
}

LRESULT CALLBACK PictureBoxProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_DRAWITEM) {
        const auto& item = *reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
        if (item.CtlID == static_cast<UINT>(kLabel2Id)) {
            DrawPercentLabel(window, item);
            return TRUE;
        }
    }
    return ::DefWindowProcW(window, message, wParam, lParam);
}

// A filled rectangle without an outline. WS_CLIPSIBLINGS keeps it from
// painting over Label2, which draws the bar's part beneath itself.
LRESULT CALLBACK BarProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_ERASEBKGND:
            // Claims the erase as done: WM_PAINT fills the whole update area anyway, and a
            // separate erase first would flicker.
            return TRUE;
        case WM_PAINT: {
            PAINTSTRUCT paint{};
            HDC dc = ::BeginPaint(window, &paint);
            Fill(dc, paint.rcPaint, kBarColour);
            ::EndPaint(window, &paint);
            return 0;
        }
        default:
            return ::DefWindowProcW(window, message, wParam, lParam);
    }
}

}  // namespace

bool RegisterPictureBoxClasses(HINSTANCE instance) {
    WindowClass box{kPictureBoxClass, PictureBoxProc};
    box.background = static_cast<HBRUSH>(::GetStockObject(WHITE_BRUSH));
    // The second class is registered only if the first succeeded; false means at least one is not
    // available.
    return RegisterWindowClass(instance, box) &&
           RegisterWindowClass(instance, WindowClass{kBarClass, BarProc});
}

}  // namespace seqwright::ui
