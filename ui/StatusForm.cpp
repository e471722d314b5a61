#include "StatusForm.h"

#include <cmath>
#include <string>

#include "Controls.h"
#include "Dpi.h"
#include "Fonts.h"
#include "MessagePump.h"
#include "PaintPace.h"
#include "PercentBar.h"
#include "PictureBox.h"
#include "StatusIds.h"
#include "Twips.h"
#include "WinText.h"

namespace seqwright::ui::Status {

namespace {

// The program-wide handle of the one instance; empty when there is none.
HWND gStatus = nullptr;

constexpr const wchar_t* kClass = L"SeqwrightStatus";
// No title bar, so no system menu and no way to move it; a tool window has no
// task bar button, and the window has no owner.
constexpr DWORD kStyle = WS_POPUP | WS_DLGFRAME | WS_CLIPCHILDREN;
constexpr DWORD kExStyle = WS_EX_DLGMODALFRAME | WS_EX_TOOLWINDOW;

constexpr int kClientWidth = 6750;
constexpr int kClientHeight = 1110;
constexpr TwipsBox kLabel1{120, 90, 6555, 495};
constexpr TwipsBox kPicture1{120, 660, 6495, 375};  // outer size, border included
constexpr TwipsBox kLabel2{3000, 70, 495, 375};     // in Picture1
constexpr TwipsBox kShape1{0, 0, 15, 345};          // in Picture1

// The controls and both captions are kept at hand: each look-up or read of
// a control is a request to the window system, and a repair sets a caption
// at every chunk.
struct StatusState {
    HFONT dialogFont = nullptr;
    HFONT percentFont = nullptr;
    HWND label1 = nullptr;
    HWND picture1 = nullptr;
    HWND label2 = nullptr;
    HWND shape1 = nullptr;
    std::wstring caption1;  // Label1's, as last stored
    std::wstring caption2;  // Label2's
    PaintPace pace;
};

StatusState* StateOf(HWND window) {
    return reinterpret_cast<StatusState*>(::GetWindowLongPtrW(window, GWLP_USERDATA));
}

StatusState& State() { return *StateOf(gStatus); }

HWND Control(int id) {
    const StatusState& state = State();
    switch (id) {
        case kStatusLabel1Id:
            return state.label1;
        case kPicture1Id:
            return state.picture1;
        case kLabel2Id:
            return state.label2;
        default:
            return state.shape1;
    }
}

PaintPace& Pace() { return State().pace; }

// The whole window with every text as it stands, then the yield. What
// changed since the last paint is all painted here together.
void PaintAndYield() {
    RepaintNow(gStatus);
    ProcessWaitingMessages();
}

// The pace counts the paints of the changes, so the first text set after
// the window appears ("Ready...") shows at once.
void PaintAndYieldWhenDue() {
    if (!Pace().Due(PaintPace::Clock::now())) return;
    PaintAndYield();
    if (gStatus != nullptr) Pace().Painted(PaintPace::Clock::now());
}

// True when a window that could cover this one lies above it. Topmost
// windows stay above whatever is done; with nothing else above it, it is in
// front already, and the restack, a round trip to the window system at
// every percent, is left out.
bool Covered(HWND window) {
    for (HWND above = ::GetWindow(window, GW_HWNDPREV); above != nullptr;
         above = ::GetWindow(above, GW_HWNDPREV)) {
        const bool topmost = (::GetWindowLongW(above, GWL_EXSTYLE) & WS_EX_TOPMOST) != 0;
        if (::IsWindowVisible(above) && !topmost) return true;
    }
    return false;
}

// ---- Steps of the form --------------------------------------------------

// Once per instance, before it is first shown.
void Form_Load(HWND window) {
    CentreOnScreen(window);
    // Centred with Picture1's outer width, as designed: 6495 / 2 - 495 / 2 = 3000.
    const double left = kPicture1.width / 2.0 - kLabel2.width / 2.0;
    PlaceInTwips(Control(kLabel2Id),
                 {static_cast<int>(std::lround(left)), kLabel2.top, kLabel2.width, kLabel2.height},
                 DpiOf(window));
    PaintAndYield();
}

void Form_Activate(HWND window) { RepaintNow(window); }

void Label1_Change() { PaintAndYieldWhenDue(); }

void Label2_Change() {
    HWND bar = Control(kShape1Id);
    const UINT dpi = DpiOf(gStatus);
    const float width =
        BarWidthTwips(kPicture1.width, PercentNumber(win::Narrow(State().caption2)));
    ::SetWindowPos(bar, nullptr, 0, 0, TwipsToPixels(width, dpi),
                   TwipsToPixels(kShape1.height, dpi), SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    // Not owned by the main window, so a click there can hide it: bring it
    // back without taking the activation away from the user.
    if (Covered(gStatus)) {
        ::SetWindowPos(gStatus, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    }
    PaintAndYieldWhenDue();
}

void Form_Unload() { gStatus = nullptr; }

void Form_Terminate() { ProcessWaitingMessages(); }

// ---- Messages -----------------------------------------------------------

LRESULT OnCreate(HWND window) {
    auto* state = new StatusState;
    ::SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(state));
    const UINT dpi = DpiOf(window);
    state->dialogFont = CreateDialogFont(dpi);
    state->percentFont = CreatePercentFont(dpi);

    HWND label1 = CreateChild(window, L"STATIC", L"", SS_LEFT | SS_NOPREFIX, 0, kStatusLabel1Id);
    HWND picture1 =
        CreateChild(window, kPictureBoxClass, L"", WS_CLIPCHILDREN, WS_EX_CLIENTEDGE, kPicture1Id);
    HWND label2 = CreateChild(picture1, L"STATIC", L"", SS_OWNERDRAW, 0, kLabel2Id);
    HWND shape1 = CreateChild(picture1, kBarClass, L"", WS_CLIPSIBLINGS, 0, kShape1Id);
    if (label1 == nullptr || picture1 == nullptr || label2 == nullptr || shape1 == nullptr)
        return -1;
    state->label1 = label1;
    state->picture1 = picture1;
    state->label2 = label2;
    state->shape1 = shape1;
    // The percent text lies above the bar.
    ::SetWindowPos(label2, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    UseFont(label1, state->dialogFont);
    UseFont(label2, state->percentFont);

    SetClientSizeInTwips(window, kClientWidth, kClientHeight, dpi);
    PlaceInTwips(label1, kLabel1, dpi);
    PlaceInTwips(picture1, kPicture1, dpi);
    PlaceInTwips(label2, kLabel2, dpi);
    PlaceInTwips(shape1, kShape1, dpi);
    return 0;
}

LRESULT OnActivate(HWND window, WPARAM wParam, LPARAM lParam) {
    // Only a switch from another of the program's windows counts.
    HWND previous = reinterpret_cast<HWND>(lParam);
    const bool fromUs = previous == nullptr ||
                        ::GetWindowThreadProcessId(previous, nullptr) == ::GetCurrentThreadId();
    if (LOWORD(wParam) != WA_INACTIVE && fromUs) Form_Activate(window);
    // The default gives the window the keyboard focus, so that no key reaches
    // the main window's controls while this one is active.
    return ::DefWindowProcW(window, WM_ACTIVATE, wParam, lParam);
}

// The window exists only while a file is repaired, all of it under the busy
// pointer.
LRESULT OnSetCursor() {
    ::SetCursor(::LoadCursorW(nullptr, IDC_WAIT));
    return TRUE;
}

void OnNcDestroy(HWND window) {
    StatusState* state = StateOf(window);
    ::SetWindowLongPtrW(window, GWLP_USERDATA, 0);
    if (state == nullptr) return;
    if (state->dialogFont != nullptr) ::DeleteObject(state->dialogFont);
    if (state->percentFont != nullptr) ::DeleteObject(state->percentFont);
    delete state;
}

LRESULT CALLBACK StatusProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_CREATE:
            return OnCreate(window);
        case WM_ACTIVATE:
            return OnActivate(window, wParam, lParam);
        case WM_SETCURSOR:
            return OnSetCursor();
        case WM_CLOSE:
            // It reacts to no key: Alt+F4 while it has the focus must not
            // take the progress away in the middle of a file. The repair
            // closes it itself.
            return 0;
        case WM_DESTROY:
            Form_Unload();
            return 0;
        case WM_NCDESTROY:
            OnNcDestroy(window);
            return 0;
        default:
            return ::DefWindowProcW(window, message, wParam, lParam);
    }
}

// Any use while the handle is empty creates and loads a new instance.
HWND Instance() {
    if (gStatus == nullptr) {
        gStatus = ::CreateWindowExW(kExStyle, kClass, L"", kStyle, 0, 0, 0, 0, nullptr, nullptr,
                                    ::GetModuleHandleW(nullptr), nullptr);
        if (gStatus != nullptr) Form_Load(gStatus);
    }
    return gStatus;
}

// Stores a label's caption; true when it changed, for the change steps.
// The static control would paint itself at once on WM_SETTEXT; its default
// procedure stores the text alone, and the paint keeps to the pace.
bool StoreCaption(int labelId, std::string_view text) {
    if (Instance() == nullptr) return false;
    std::wstring& stored = labelId == kLabel2Id ? State().caption2 : State().caption1;
    const std::wstring caption = win::Widen(text);
    if (caption == stored) return false;
    ::DefWindowProcW(Control(labelId), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(caption.c_str()));
    stored = caption;
    return true;
}

// A repaint of one control, when the pace allows; the change steps that
// come with every new text paint the whole window.
void RepaintWhenDue(int controlId) {
    if (Instance() == nullptr) return;
    if (Pace().Due(PaintPace::Clock::now())) RepaintNow(Control(controlId));
}

}  // namespace

bool RegisterClasses(HINSTANCE instance) {
    WindowClass windowClass{kClass, StatusProc};
    windowClass.cursor = IDC_WAIT;
    windowClass.background = reinterpret_cast<HBRUSH>(COLOR_3DFACE + 1);
    return RegisterWindowClass(instance, windowClass) && RegisterPictureBoxClasses(instance);
}

void Show() { ::ShowWindow(Instance(), SW_SHOW); }

void SetStatusText(std::string_view text) {
    if (StoreCaption(kStatusLabel1Id, text)) Label1_Change();
}

void RepaintStatusText() { RepaintWhenDue(kStatusLabel1Id); }

void SetPercentText(std::string_view text) {
    if (StoreCaption(kLabel2Id, text)) Label2_Change();
}

void RepaintPercentText() { RepaintWhenDue(kLabel2Id); }

void ShowAsItStands() {
    if (gStatus != nullptr) PaintAndYield();
}

void Close() {
    if (gStatus == nullptr) return;
    // The last counts and percent show before the window goes.
    PaintAndYield();
    if (gStatus == nullptr) return;
    ::ShowWindow(gStatus, SW_HIDE);
    ::DestroyWindow(gStatus);  // the unload steps empty the handle
    Form_Terminate();
}

}  // namespace seqwright::ui::Status
