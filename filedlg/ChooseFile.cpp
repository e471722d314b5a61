/*
 * Turns one call into one run of a file dialog: the filter text is rewritten, a fresh FileDlg is
 * filled and shown through the given service, and its choice is read back, so no folder or name
 * carries over between calls.
 */
#include "ChooseFile.h"

#include <stdexcept>

#include "FileDlg.h"

#ifdef _WIN32
#include "Win32FileDialog.h"
#endif

namespace seqwright::MFB {

namespace {

// Every odd-numbered bar becomes "!", so the fields pair up as
// description!pattern|description!pattern, the form FileDlg::Filter takes.
std::string PairFields(std::string text) {
    // Bar positions are 16-bit, and the search after the last bar starts one
    // beyond it.
    constexpr std::size_t kLastBarPosition = 32766;
    bool odd = true;
    for (auto bar = text.find('|'); bar != std::string::npos; bar = text.find('|', bar + 1)) {
        // Positions here count from 0, so a bar at 32765 passes and one at 32766 throws, whether
        // or not it would be replaced.
        if (bar + 1 > kLastBarPosition) {
            throw std::overflow_error("ChooseFile: a bar of the filter text lies past 32766");
        }
        // "Songs|*.mid|All|*.*" becomes "Songs!*.mid|All!*.*".
        if (odd) text[bar] = '!';
        odd = !odd;
    }
    return text;
}

}  // namespace

std::string ChooseFile(const std::string& fileName, const std::string& filterText,
                       std::int16_t open, std::int16_t multiSelect, std::uintptr_t owner,
                       FileDialogService& dialogs) {
    FileDlg dialog(dialogs);
    dialog.Canvas(owner);
    dialog.Filter(PairFields(filterText));
    // A name over 256 bytes makes RunDialog return 0 with no dialog shown, which the caller sees
    // as a cancel.
    dialog.FileName(fileName);
    dialog.CheckMulti(multiSelect);
    dialog.Verify(-1);
    std::int16_t chosen = 0;
    if (open != 0) {
        dialog.DlgTitle("Open File");
        chosen = dialog.OpenFile();
    } else {
        dialog.DlgTitle("Save File As");
        chosen = dialog.SaveFile();
    }
    // RunDialog gives -1 for a choice and 0 otherwise.
    return chosen == -1 ? dialog.PathFile() : std::string();
}

#ifdef _WIN32
std::string ChooseFile(const std::string& fileName, const std::string& filterText,
                       std::int16_t open, std::int16_t multiSelect, std::uintptr_t owner) {
    Win32FileDialog dialogs;
    return ChooseFile(fileName, filterText, open, multiSelect, owner, dialogs);
}
#endif

}  // namespace seqwright::MFB
