#include "MessagePump.h"

namespace seqwright::ui {

namespace {

bool IsDown(int key) { return ::GetKeyState(key) < 0; }

// The dialog manager (IsDialogMessage) is not used for this: after a Tab it
// makes the focused push button the default one, and Enter would then click
// it. Neither button of the program is a default or a cancel button.
bool MoveFocusOnTab(const MSG& message) {
    if (message.message != WM_KEYDOWN || message.wParam != VK_TAB) return false;
    if (message.hwnd == nullptr || IsDown(VK_CONTROL) || IsDown(VK_MENU)) return false;
    const LRESULT wants = ::SendMessageW(message.hwnd, WM_GETDLGCODE, message.wParam,
                                         reinterpret_cast<LPARAM>(&message));
    if ((wants & (DLGC_WANTTAB | DLGC_WANTALLKEYS | DLGC_WANTMESSAGE)) != 0) return false;
    HWND root = ::GetAncestor(message.hwnd, GA_ROOT);
    HWND from = message.hwnd == root ? nullptr : message.hwnd;
    if (HWND next = ::GetNextDlgTabItem(root, from, IsDown(VK_SHIFT)); next != nullptr) {
        // Keyboard use: from now on the focused control shows its focus frame.
        ::SendMessageW(root, WM_CHANGEUISTATE, MAKEWPARAM(UIS_CLEAR, UISF_HIDEFOCUS), 0);
        ::SetFocus(next);
    }
    return true;
}

}  // namespace

void DispatchUiMessage(MSG& message) {
    if (MoveFocusOnTab(message)) return;
    ::TranslateMessage(&message);
    ::DispatchMessageW(&message);
}

int RunMessageLoop() {
    MSG message{};
    while (::GetMessageW(&message, nullptr, 0, 0) > 0) DispatchUiMessage(message);
    return static_cast<int>(message.wParam);
}

void ProcessWaitingMessages() {
    MSG message{};
    while (::PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
        if (message.message == WM_QUIT) {
            // Not ours to take: the main loop must still see it.
            ::PostQuitMessage(static_cast<int>(message.wParam));
            return;
        }
        DispatchUiMessage(message);
    }
}

}  // namespace seqwright::ui
