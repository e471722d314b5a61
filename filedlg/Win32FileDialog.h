#pragma once
// The common Open and Save dialogs of comdlg32, through the wide entry points:
// the record's UTF-8 texts become UTF-16 on the way in and UTF-8 on the way
// back, NULs inside them included.

#ifdef _WIN32

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "FileDialogService.h"

namespace seqwright {

class Win32FileDialog final : public FileDialogService {
  public:
    bool Show(DialogKind kind, DialogRecord& record) override;
};

// The UTF-8 byte offset of the place that lies units UTF-16 units into text:
// the dialog counts nFileOffset in UTF-16 units, the program in bytes.
std::uint16_t Utf8OffsetOf(std::wstring_view text, std::size_t units);

}  // namespace seqwright

#endif
