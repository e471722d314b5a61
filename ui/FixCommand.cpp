/*
 * Runs the Fix command as rounds of choosing, repairing and asking, all on the calling thread. A
 * failed repair still offers another file. Exceptions are not caught here but pass to the button's
 * click handler, which reports them.
 */
#include "FixCommand.h"

#include <cstdint>
#include <string>

#include "ChooseFile.h"
#include "MessageTexts.h"
#include "RepairRun.h"
#include "WinText.h"
#include "WindowDisplay.h"

namespace seqwright::ui {

namespace {

constexpr const char* kInitialName = "*.mfb";
constexpr const char* kFilter = ".MFB ASR-X All Sequence Files (*.mfb)|*.mfb";
constexpr std::int16_t kOpen = -1;
constexpr std::int16_t kSingleFile = 0;

// The title bar shows the program's title; the box gives none of its own.
bool AsksForAnother(HWND owner, const std::string& text, UINT icon) {
    // MessageBoxW returns 0 if it cannot show the box, which counts as No and ends the loop.
    return ::MessageBoxW(owner, win::Widen(text).c_str(), L"Seqwright", MB_YESNO | icon) == IDYES;
}

}  // namespace

void RunFixLoop(MainFormState& form) {
    for (;;) {
        const std::string path = MFB::ChooseFile(kInitialName, kFilter, kOpen, kSingleFile,
                                                 reinterpret_cast<std::uintptr_t>(form.window));
        if (path.empty()) return;
        // Created only once a file is chosen, and still alive while the question below is shown.
        WindowDisplay display(form);
        const RepairResult result = RepairFile(path, display);
        const bool another =
            result.ok ? AsksForAnother(form.window, SummaryText(path, result), MB_ICONQUESTION)
                      : AsksForAnother(form.window, FailureText(result), MB_ICONERROR);
        if (!another) return;
    }
}

}  // namespace seqwright::ui
