#pragma once
// The windows are designed in twips (1/1440 inch; 15 make a pixel at 96 DPI).
// TwipsToPixels is the one place where a twip becomes a pixel.

#include <windows.h>

namespace seqwright::ui {

// A control's designed place: left and top inside its container, then size.
struct TwipsBox {
    int left;
    int top;
    int width;
    int height;
};

int TwipsToPixels(int twips, UINT dpi);
// For a size with a fraction of a twip, such as the bar's; rounded once.
int TwipsToPixels(double twips, UINT dpi);

// Moves and sizes a child window to its designed box at `dpi`.
void PlaceInTwips(HWND control, const TwipsBox& box, UINT dpi);

// Sizes a top-level window so that its client area is the designed size.
void SetClientSizeInTwips(HWND window, int width, int height, UINT dpi);

// Left = screen width / 2 - window width / 2, top likewise: the whole primary
// screen (not the work area) and the outer size, frame included. Nothing is
// clamped: a window larger than the screen gets a negative left or top.
void CentreOnScreen(HWND window);

}  // namespace seqwright::ui
