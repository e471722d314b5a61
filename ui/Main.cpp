// Seqwright.exe: the main window and the event loop. The program reads no
// command line, no settings and no other files.

// windows.h first: commctrl.h stands on its types.
// clang-format off
#include <windows.h>
#include <commctrl.h>
// clang-format on

#include "MainForm.h"
#include "MessagePump.h"
#include "StatusForm.h"

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int show) {
    // The manifest asks for Common Controls 6; this loads them.
    INITCOMMONCONTROLSEX controls{sizeof controls, ICC_STANDARD_CLASSES};
    ::InitCommonControlsEx(&controls);
    if (!seqwright::ui::RegisterMainForm(instance) ||
        !seqwright::ui::Status::RegisterClasses(instance)) {
        return 1;
    }
    if (seqwright::ui::CreateMainForm(instance, show) == nullptr) return 1;
    return seqwright::ui::RunMessageLoop();
}
