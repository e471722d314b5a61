#pragma once
// Picture1 and Shape1 of the progress window: a white box with a sunken
// border, and the yellow bar inside it. Label2, a static control above the
// bar, is drawn by the box so that the bar shows through behind the text.

#include <windows.h>

namespace seqwright::ui {

inline constexpr const wchar_t* kPictureBoxClass = L"SeqwrightPicture";
inline constexpr const wchar_t* kBarClass = L"SeqwrightBar";

bool RegisterPictureBoxClasses(HINSTANCE instance);

}  // namespace seqwright::ui
