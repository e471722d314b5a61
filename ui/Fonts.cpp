#include "Fonts.h"

#include "Dpi.h"

namespace seqwright::ui {

HFONT CreateDialogFont(UINT dpi) {
    const LOGFONTW font = MessageFontAt(dpi);
    return ::CreateFontIndirectW(&font);
}

HFONT CreatePercentFont(UINT dpi) {
    LOGFONTW font{};
    // 8.25 points as hundredths, so that the quarter point is not lost.
    font.lfHeight = -::MulDiv(825, static_cast<int>(dpi), 72 * 100);
    font.lfWeight = FW_BOLD;
    font.lfCharSet = ANSI_CHARSET;
    font.lfOutPrecision = OUT_DEFAULT_PRECIS;
    font.lfClipPrecision = CLIP_DEFAULT_PRECIS;
    font.lfQuality = DEFAULT_QUALITY;
    font.lfPitchAndFamily = DEFAULT_PITCH | FF_DONTCARE;
    ::lstrcpynW(font.lfFaceName, L"MS Sans Serif", LF_FACESIZE);
    return ::CreateFontIndirectW(&font);
}

void UseFont(HWND control, HFONT font) {
    ::SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
}

}  // namespace seqwright::ui
