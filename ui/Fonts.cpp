#include "Fonts.h"

namespace seqwright::ui {

namespace {

HFONT CreateFontAt(const wchar_t* face, int hundredthsOfPoint, LONG weight, BYTE charSet,
                   UINT dpi) {
    LOGFONTW font{};
    // In hundredths of a point, so that a quarter point is not lost.
    font.lfHeight = -::MulDiv(hundredthsOfPoint, static_cast<int>(dpi), 72 * 100);
    font.lfWeight = weight;
    font.lfCharSet = charSet;
    font.lfOutPrecision = OUT_DEFAULT_PRECIS;
    font.lfClipPrecision = CLIP_DEFAULT_PRECIS;
    font.lfQuality = DEFAULT_QUALITY;
    font.lfPitchAndFamily = DEFAULT_PITCH | FF_DONTCARE;
    ::lstrcpynW(font.lfFaceName, face, LF_FACESIZE);
    return ::CreateFontIndirectW(&font);
}

}  // namespace

HFONT CreateDialogFont(UINT dpi) {
    // 8 points, the size the layout was drawn for: the larger message font
    // (Segoe UI 9 points) would cut the description's last line off.
    return CreateFontAt(L"MS Shell Dlg 2", 800, FW_NORMAL, DEFAULT_CHARSET, dpi);
}

HFONT CreatePercentFont(UINT dpi) {
    return CreateFontAt(L"MS Sans Serif", 825, FW_BOLD, ANSI_CHARSET, dpi);
}

void UseFont(HWND control, HFONT font) {
    ::SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
}

}  // namespace seqwright::ui
