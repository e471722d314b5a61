#pragma once
// The one point where a file dialog is shown: the record handed to it and the
// service that shows it. The record mirrors the fields of the common dialog's
// OPENFILENAME that the file dialog object fills or reads back; every other
// field of the real record stays 0. Texts are UTF-8; a missing optional text
// stands for a null pointer.

#include <cstdint>
#include <optional>
#include <string>

namespace seqwright {

enum class DialogKind : std::uint8_t { Open = 0, Save = 1 };

// The common dialog's OFN_ flag values.
namespace ofn {
inline constexpr std::uint32_t kOverwritePrompt = 0x2;
inline constexpr std::uint32_t kHideReadOnly = 0x4;
inline constexpr std::uint32_t kAllowMultiSelect = 0x200;
inline constexpr std::uint32_t kPathMustExist = 0x800;
inline constexpr std::uint32_t kFileMustExist = 0x1000;
inline constexpr std::uint32_t kExplorer = 0x80000;
}  // namespace ofn

// The size of the classic (pre-Windows 2000) record layout.
inline constexpr std::uint32_t kDialogRecordSize = 76;

struct DialogRecord {
    std::uint32_t lStructSize = 0;
    std::uintptr_t hwndOwner = 0;
    // Description NUL pattern NUL ... NUL.
    std::optional<std::string> lpstrFilter;
    std::uint32_t nFilterIndex = 0;
    // In: the initial name padded with NULs to nMaxFile bytes. Out: the
    // dialog's buffer, NUL-terminated chosen text first.
    std::string lpstrFile;
    std::uint32_t nMaxFile = 0;
    std::optional<std::string> lpstrInitialDir;
    std::optional<std::string> lpstrTitle;
    std::uint32_t Flags = 0;
    // Out: the byte offset in lpstrFile of the (first) chosen name.
    std::uint16_t nFileOffset = 0;
};

class FileDialogService {
  public:
    virtual ~FileDialogService() = default;

    // Shows the dialog modally. True when the user chose a file; then
    // lpstrFile and nFileOffset hold the choice. False on cancel or failure.
    virtual bool Show(DialogKind kind, DialogRecord& record) = 0;
};

}  // namespace seqwright
