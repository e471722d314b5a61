// One run of the dialog and the choice it leaves: folder, names, extension,
// full path, and the replaced file after a Save.

#include "FileDlg.h"

#include <algorithm>

#include "FileSystem.h"
#include "Spaces.h"
#include "Utf8.h"

namespace seqwright {

namespace {

constexpr std::size_t kFileBufferSize = 256;
constexpr std::uint32_t kFlags = ofn::kExplorer | ofn::kFileMustExist | ofn::kPathMustExist |
                                 ofn::kHideReadOnly | ofn::kOverwritePrompt;
static_assert(kFlags == 0x81806);

constexpr std::string_view kTwoNuls("\0\0", 2);

std::optional<std::string> UnlessEmpty(const std::string& text) {
    if (text.empty()) return std::nullopt;
    return text;
}

std::string UpToFirstNul(const std::string& text) { return text.substr(0, text.find('\0')); }

// A single chosen file comes back as its path and one NUL; several come back
// as a list closed by two NULs. Either way the text ends in two NULs.
std::string CutResult(const std::string& buffer, bool multi) {
    if (multi) {
        const auto end = buffer.find(kTwoNuls);
        if (end != std::string::npos) return buffer.substr(0, end + kTwoNuls.size());
        // A list filling the buffer to its last byte: close it here.
        std::string text = buffer;
        while (text.size() < 2 || text.compare(text.size() - 2, 2, kTwoNuls) != 0) text += '\0';
        return text;
    }
    return UpToFirstNul(buffer) + std::string(kTwoNuls);
}

// The last n characters, counting a UTF-8 sequence as one, so that a name is
// never cut inside a letter.
std::string LastCharacters(std::string_view text, int n) {
    return std::string(text.substr(utf8::StartOfLastCharacters(text, n)));
}

}  // namespace

void FileDlg::DefExt(std::string Ext) {
    if (Ext.find('.') == std::string::npos) defExt_ = std::move(Ext);
}

void FileDlg::AddBackslash(std::string& text) {
    const std::string_view trimmed = filedlg::TrimTrailingSpaces(text);
    if (!trimmed.ends_with('\\')) text = std::string(trimmed) + '\\';
}

bool FileDlg::FileExists(const std::string& path) { return fs::IsOrdinaryFile(UpToFirstNul(path)); }

std::int16_t FileDlg::RunDialog(DialogKind k) {
    // A name that long leaves the dialog no buffer to write into.
    if (fileName_.size() > kFileBufferSize) {
        Verify(-1);
        return 0;
    }
    DialogRecord record;
    record.lpstrFile = std::string(filedlg::TrimSpaces(fileName_)) +
                       std::string(kFileBufferSize - fileName_.size(), '\0');
    record.lpstrInitialDir = UnlessEmpty(path_);
    record.lpstrTitle = UnlessEmpty(dlgTitle_);
    record.lStructSize = kDialogRecordSize;
    record.hwndOwner = canvas_;
    record.Flags = checkMulti_ != 0 ? kFlags | ofn::kAllowMultiSelect : kFlags;
    record.nFilterIndex = filterIndex_ == 0 ? 1 : filterIndex_;
    record.nMaxFile = static_cast<std::uint32_t>(record.lpstrFile.size());
    record.lpstrFilter = UnlessEmpty(filter_);

    // Whatever a caller wrote, a Save replaces the file the user accepted.
    Verify(-1);

    if (!dialogs_.Show(k, record)) return 0;

    TakeResult(CutResult(record.lpstrFile, checkMulti_ != 0), record.nFileOffset);

    const std::string fullPath =
        path_.ends_with('\\') ? path_ + fileName_ : path_ + '\\' + fileName_;
    if (k == DialogKind::Save && verify_ == -1 && FileExists(fullPath)) {
        // A file that cannot be deleted stays; the choice still stands.
        fs::RemoveFile(UpToFirstNul(fullPath));
    }
    return -1;
}

void FileDlg::TakeResult(const std::string& text, std::uint16_t fileOffset) {
    const std::size_t offset = std::min<std::size_t>(fileOffset, text.size());
    // Offset 0 names no folder: the old one stays.
    if (offset > 0) path_ = text.substr(0, offset - 1);
    fileName_ = text.substr(offset);
    extension_ = LastCharacters(std::string_view(text).substr(0, text.size() - kTwoNuls.size()), 3);
}

std::string FileDlg::PathFile() const {
    const bool oneFile = fileName_.size() >= 2 && fileName_.find('\0') == fileName_.size() - 2;
    if (!oneFile) return path_ + '\0' + fileName_;
    std::string folder = path_;
    AddBackslash(folder);
    return folder + fileName_.substr(0, fileName_.size() - 2);
}

}  // namespace seqwright
