#include "Win32FileDialog.h"

// commdlg.h builds on windows.h.
// clang-format off
#include <windows.h>
#include <commdlg.h>
// clang-format on

#include <algorithm>
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "WinText.h"

namespace seqwright {

namespace {

static_assert(ofn::kOverwritePrompt == OFN_OVERWRITEPROMPT &&
              ofn::kHideReadOnly == OFN_HIDEREADONLY &&
              ofn::kAllowMultiSelect == OFN_ALLOWMULTISELECT &&
              ofn::kPathMustExist == OFN_PATHMUSTEXIST &&
              ofn::kFileMustExist == OFN_FILEMUSTEXIST && ofn::kExplorer == OFN_EXPLORER);

// The classic layout, up to lpTemplateName, without the fields Windows 2000
// added (sizeof(OPENFILENAMEW) counts those): 76 bytes on 32-bit Windows, as
// for the ANSI record. Spelled out, as the header's macro is no constant.
constexpr DWORD kWideRecordSize =
    offsetof(OPENFILENAMEW, lpTemplateName) + sizeof(OPENFILENAMEW::lpTemplateName);
static_assert(sizeof(void*) != 4 || kWideRecordSize == kDialogRecordSize);

// The text itself, or a null pointer for a missing one.
const wchar_t* PointerTo(const std::optional<std::wstring>& text) {
    return text ? text->c_str() : nullptr;
}

std::optional<std::wstring> Widened(const std::optional<std::string>& text) {
    if (!text) return std::nullopt;
    return win::Widen(*text);
}

}  // namespace

std::uint16_t Utf8OffsetOf(std::wstring_view text, std::size_t units) {
    return static_cast<std::uint16_t>(win::Narrow(text.substr(0, units)).size());
}

bool Win32FileDialog::Show(DialogKind kind, DialogRecord& record) {
    const std::optional<std::wstring> filter = Widened(record.lpstrFilter);
    const std::optional<std::wstring> initialDir = Widened(record.lpstrInitialDir);
    const std::optional<std::wstring> title = Widened(record.lpstrTitle);

    // UTF-16 never needs more units than UTF-8 needs bytes, so the initial
    // text fits. One NUL beyond nMaxFile ends a buffer the initial name fills.
    const std::wstring initial = win::Widen(record.lpstrFile);
    std::vector<wchar_t> file(static_cast<std::size_t>(record.nMaxFile) + 1, L'\0');
    std::copy_n(initial.begin(), std::min<std::size_t>(initial.size(), record.nMaxFile),
                file.begin());

    OPENFILENAMEW dialog{};
    dialog.lStructSize = kWideRecordSize;
    dialog.hwndOwner = reinterpret_cast<HWND>(record.hwndOwner);
    dialog.lpstrFilter = PointerTo(filter);
    dialog.nFilterIndex = record.nFilterIndex;
    dialog.lpstrFile = file.data();
    dialog.nMaxFile = record.nMaxFile;
    dialog.lpstrInitialDir = PointerTo(initialDir);
    dialog.lpstrTitle = PointerTo(title);
    dialog.Flags = record.Flags;

    const BOOL chosen =
        kind == DialogKind::Open ? ::GetOpenFileNameW(&dialog) : ::GetSaveFileNameW(&dialog);
    if (!chosen) return false;

    const std::wstring_view taken(file.data(), record.nMaxFile);
    record.lpstrFile = win::Narrow(taken);
    record.nFileOffset = Utf8OffsetOf(taken, dialog.nFileOffset);
    return true;
}

}  // namespace seqwright
