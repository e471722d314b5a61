#pragma once
// The one call through which the program asks the user for a file.

#include <cstdint>
#include <string>

#include "FileDialogService.h"

namespace seqwright::MFB {

// fileName: the text in the dialog's name box, a pattern such as "*.mfb"
// included. filterText: description|pattern|description|pattern...
// open: non-zero for an Open dialog, zero for a Save dialog (which deletes the
// file the user agreed to replace). multiSelect: non-zero allows several
// files. owner: the window handle the dialog is modal to, 0 for none.
// Returns the chosen path (for several files: folder NUL name NUL ... NUL
// NUL), or an empty text on cancel or failure. Throws std::overflow_error for
// a filter text past the 16-bit positions.
std::string ChooseFile(const std::string& fileName, const std::string& filterText,
                       std::int16_t open, std::int16_t multiSelect, std::uintptr_t owner,
                       FileDialogService& dialogs);

#ifdef _WIN32
// Through the system's common dialog.
std::string ChooseFile(const std::string& fileName, const std::string& filterText,
                       std::int16_t open, std::int16_t multiSelect, std::uintptr_t owner);
#endif

}  // namespace seqwright::MFB
