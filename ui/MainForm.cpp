#include "MainForm.h"

#include <exception>
#include <initializer_list>
#include <new>
#include <string>

#include "Controls.h"
#include "Dpi.h"
#include "FixCommand.h"
#include "Fonts.h"
#include "Resources.h"
#include "Twips.h"
#include "WinText.h"

namespace seqwright::ui {

namespace {

constexpr const wchar_t* kClass = L"SeqwrightMain";
constexpr const wchar_t* kCaption = L"ASR-X Seqwright";
// A fixed frame: no sizing border, no minimise or maximise button.
constexpr DWORD kStyle = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU;
constexpr DWORD kExStyle = 0;

constexpr int kFrame1Id = 101;
constexpr int kLabel1Id = 102;
constexpr int kCheck1Id = 103;
constexpr int kCommand1Id[2] = {104, 105};

constexpr int kClientWidth = 4185;
constexpr int kClientHeight = 2790;
constexpr TwipsBox kFrame1{120, 120, 3855, 1815};
constexpr TwipsBox kLabel1{180, 300, 3555, 1395};  // inside Frame1
constexpr TwipsBox kCheck1{180, 2220, 1395, 255};
constexpr TwipsBox kCommand1[2] = {{1620, 2040, 1095, 615}, {2880, 2040, 1095, 615}};

// One paragraph; the label wraps it. The lone double quote is part of it.
constexpr const wchar_t* kDescription =
    L"Select the ALL-SEQ file (.mfb) file in question using the button below. Seqwright will "
    L"then create a new file named xxx FIXED.mfb. If you check the \"Create 1-SEQ box below, "
    L"Seqwright will also create individual SMF files of every sequence contained within the "
    L"selected ALL-SEQ file.";

MainFormState* StateOf(HWND window) {
    return reinterpret_cast<MainFormState*>(::GetWindowLongPtrW(window, GWLP_USERDATA));
}

// The label sits inside the frame as designed, but as the frame's sibling:
// a group box passes no messages on to controls of its own.
TwipsBox InFrame1(const TwipsBox& box) {
    return {kFrame1.left + box.left, kFrame1.top + box.top, box.width, box.height};
}

// Sizes, places and sets the font of everything for `dpi`.
void Layout(MainFormState& form, UINT dpi) {
    HFONT oldFont = form.font;
    form.font = CreateDialogFont(dpi);
    for (HWND control :
         {form.frame1, form.label1, form.check1, form.command1[0], form.command1[1]}) {
        UseFont(control, form.font);
    }
    if (oldFont != nullptr) ::DeleteObject(oldFont);

    SetClientSizeInTwips(form.window, kClientWidth, kClientHeight, dpi);
    PlaceInTwips(form.frame1, kFrame1, dpi);
    PlaceInTwips(form.label1, InFrame1(kLabel1), dpi);
    PlaceInTwips(form.check1, kCheck1, dpi);
    PlaceInTwips(form.command1[0], kCommand1[0], dpi);
    PlaceInTwips(form.command1[1], kCommand1[1], dpi);
    ::InvalidateRect(form.window, nullptr, TRUE);
}

// The stacking order is the Tab order: "Fix .MFB file", "Close",
// "Create 1-SEQ". The frame goes last, beneath the label it surrounds.
void StackInOrder(std::initializer_list<HWND> controls) {
    HWND above = HWND_TOP;
    for (HWND control : controls) {
        ::SetWindowPos(control, above, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
        above = control;
    }
}

// ---- Events -------------------------------------------------------------

void ShowError(HWND owner, const std::string& text) {
    ::MessageBoxW(owner, win::Widen(text).c_str(), L"Seqwright", MB_OK | MB_ICONERROR);
}

void Command1_Click(MainFormState& form, int index) {
    // The progress window's yields deliver clicks in the middle of a repair:
    // a second loop would run inside the first, and "Close" would leave half
    // a FIXED file behind.
    if (form.fixRunning) return;
    if (index == 1) {
        ::DestroyWindow(form.window);  // ends the program; the state is gone now
        return;
    }
    form.fixRunning = true;
    // No exception may cross the window procedure: the program would end
    // without a word.
    try {
        RunFixLoop(form);
    } catch (const std::bad_alloc&) {
        ShowError(form.window, "There is not enough memory to repair this file.");
    } catch (const std::exception& error) {
        ShowError(form.window, std::string("The repair stopped unexpectedly: ") + error.what());
    }
    form.fixRunning = false;
}

// ---- Messages -----------------------------------------------------------

LRESULT OnCreate(MainFormState& form) {
    HWND window = form.window;
    form.command1[0] = CreateChild(window, L"BUTTON", L"Fix .MFB file",
                                   BS_PUSHBUTTON | WS_TABSTOP | WS_GROUP, 0, kCommand1Id[0]);
    form.command1[1] =
        CreateChild(window, L"BUTTON", L"Close", BS_PUSHBUTTON | WS_TABSTOP, 0, kCommand1Id[1]);
    form.check1 =
        CreateChild(window, L"BUTTON", L"Create 1-SEQ", BS_AUTOCHECKBOX | WS_TABSTOP, 0, kCheck1Id);
    form.label1 = CreateChild(window, L"STATIC", kDescription, SS_LEFT | SS_NOPREFIX, 0, kLabel1Id);
    form.frame1 = CreateChild(window, L"BUTTON", L"Description", BS_GROUPBOX, 0, kFrame1Id);
    for (HWND control :
         {form.command1[0], form.command1[1], form.check1, form.label1, form.frame1}) {
        if (control == nullptr) return -1;
    }
    StackInOrder({form.command1[0], form.command1[1], form.check1, form.label1, form.frame1});
    form.focus = form.command1[0];
    Layout(form, DpiOf(window));
    return 0;
}

LRESULT OnCommand(MainFormState& form, WPARAM wParam) {
    if (HIWORD(wParam) != BN_CLICKED) return 0;
    for (int index = 0; index < 2; ++index) {
        if (LOWORD(wParam) == kCommand1Id[index]) {
            Command1_Click(form, index);
            break;
        }
    }
    return 0;
}

// A plain window forgets its focused control when it loses the activation.
LRESULT OnActivate(MainFormState& form, WPARAM wParam) {
    if (LOWORD(wParam) == WA_INACTIVE) {
        HWND focus = ::GetFocus();
        if (focus != nullptr && ::IsChild(form.window, focus)) form.focus = focus;
    } else if (HIWORD(wParam) == 0) {  // not minimised
        ::SetFocus(form.focus != nullptr ? form.focus : form.command1[0]);
    }
    return 0;
}

LRESULT OnSetCursor(MainFormState& form, WPARAM wParam, LPARAM lParam) {
    if (!form.busy) return ::DefWindowProcW(form.window, WM_SETCURSOR, wParam, lParam);
    // A click on the window while a notice is up: the default handling
    // flashes the notice, which the hourglass must not take away.
    const auto hitTest = static_cast<short>(LOWORD(lParam));
    if (hitTest == HTERROR) ::DefWindowProcW(form.window, WM_SETCURSOR, wParam, lParam);
    ::SetCursor(::LoadCursorW(nullptr, IDC_WAIT));
    return TRUE;
}

LRESULT OnClose(MainFormState& form) {
    if (!form.fixRunning) ::DestroyWindow(form.window);
    return 0;
}

LRESULT OnDpiChanged(MainFormState& form, WPARAM wParam, LPARAM lParam) {
    const auto& suggested = *reinterpret_cast<const RECT*>(lParam);
    ::SetWindowPos(form.window, nullptr, suggested.left, suggested.top, 0, 0,
                   SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    Layout(form, LOWORD(wParam));
    return 0;
}

void OnNcDestroy(HWND window) {
    MainFormState* form = StateOf(window);
    ::SetWindowLongPtrW(window, GWLP_USERDATA, 0);
    if (form == nullptr) return;
    if (form->font != nullptr) ::DeleteObject(form->font);
    delete form;
}

LRESULT CALLBACK MainProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_NCCREATE) {
        auto* form = new MainFormState;
        form->window = window;
        ::SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(form));
    }
    MainFormState* form = StateOf(window);
    if (form == nullptr) return ::DefWindowProcW(window, message, wParam, lParam);
    switch (message) {
        case WM_CREATE:
            return OnCreate(*form);
        case WM_COMMAND:
            return OnCommand(*form, wParam);
        case WM_ACTIVATE:
            return OnActivate(*form, wParam);
        case WM_SETCURSOR:
            return OnSetCursor(*form, wParam, lParam);
        case WM_CLOSE:
            return OnClose(*form);
        case WM_DPICHANGED:
            return OnDpiChanged(*form, wParam, lParam);
        case WM_DESTROY:
            ::PostQuitMessage(0);
            return 0;
        case WM_NCDESTROY:
            OnNcDestroy(window);
            return 0;
        default:
            return ::DefWindowProcW(window, message, wParam, lParam);
    }
}

}  // namespace

bool RegisterMainForm(HINSTANCE instance) {
    WindowClass windowClass{kClass, MainProc};
    windowClass.background = reinterpret_cast<HBRUSH>(COLOR_3DFACE + 1);
    windowClass.icon = ::LoadIconW(instance, MAKEINTRESOURCEW(IDI_PROGRAM));
    windowClass.smallIcon = static_cast<HICON>(
        ::LoadImageW(instance, MAKEINTRESOURCEW(IDI_PROGRAM), IMAGE_ICON,
                     ::GetSystemMetrics(SM_CXSMICON), ::GetSystemMetrics(SM_CYSMICON), LR_SHARED));
    return RegisterWindowClass(instance, windowClass);
}

HWND CreateMainForm(HINSTANCE instance, int show) {
    HWND window = ::CreateWindowExW(kExStyle, kClass, kCaption, kStyle, 0, 0, 0, 0, nullptr,
                                    nullptr, instance, nullptr);
    if (window == nullptr) return nullptr;
    CentreOnScreen(window);
    ::ShowWindow(window, show);
    ::UpdateWindow(window);
    return window;
}

}  // namespace seqwright::ui
