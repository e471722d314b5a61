#pragma once
// A reusable object over the common Open and Save dialogs. Set its properties,
// call OpenFile or SaveFile, and on success read the choice back, most simply
// as one full path through PathFile.
//
// Properties are setters and getters of the same name. Flags hold -1 for true
// and 0 for false. Texts are UTF-8; lengths and positions count bytes, which
// is all the 16-bit limits below measure.

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "FileDialogService.h"

namespace seqwright {

class FileDlg {
  public:
    // The dialog is shown through dialogs, which must outlive the object.
    explicit FileDlg(FileDialogService& dialogs) : dialogs_(dialogs) {}

    // Stored only.
    void AutoAppendExt(std::int16_t AppendExt) { autoAppendExt_ = AppendExt; }
    // The window handle of the owner form; 0 for a dialog without owner.
    void Canvas(std::uintptr_t c) { canvas_ = c; }
    // Stored only, and only when it holds no ".".
    void DefExt(std::string Ext);
    void DlgTitle(std::string t) { dlgTitle_ = std::move(t); }
    // After a successful run: the last three characters of the chosen name.
    const std::string& Extension() const { return extension_; }
    // Before a run: the initial name, stored untrimmed. After a successful
    // run: the chosen name followed by NUL NUL, or the names each followed by
    // NUL and one more NUL.
    void FileName(std::string FName) { fileName_ = std::move(FName); }
    const std::string& FileName() const { return fileName_; }
    // Takes description!pattern pairs joined by "|" and keeps them as the
    // dialog's list, description NUL pattern NUL ... NUL, with spaces trimmed
    // from both ends of each field. The list ends at the first piece that is
    // not a pair. Throws std::overflow_error as ParseString does, keeping the
    // previous list.
    void Filter(std::string_view f);
    // 1-based pair the dialog starts on; 0 counts as 1.
    void FilterIndex(std::uint8_t IDx) { filterIndex_ = IDx; }
    std::int16_t OpenFile() { return RunDialog(DialogKind::Open); }

    // Splits TheString at every Delim. DynArray is indexed from 1: element 0
    // is an unused empty text and elements 1 to the result hold the pieces.
    // Returns the number of pieces, delimiters found plus one. An empty Delim
    // splits nothing: the whole text is the one piece. A text longer than
    // 32,767 bytes, or one whose next search position would pass 32,767,
    // throws std::overflow_error and leaves DynArray as it was.
    static std::int16_t ParseString(std::string_view TheString, std::string_view Delim,
                                    std::vector<std::string>& DynArray);

    // The starting folder before a run; the chosen folder after it.
    void Path(std::string DirPath) { path_ = std::move(DirPath); }
    const std::string& Path() const { return path_; }
    // One chosen file: its full path. Otherwise the list form: Path, NUL,
    // FileName unchanged.
    std::string PathFile() const;
    // Deletes the chosen file when it exists as an ordinary file: the dialog
    // has already had the user agree to replace it.
    std::int16_t SaveFile() { return RunDialog(DialogKind::Save); }
    // Every run sets it to -1 before the dialog shows.
    void Verify(std::int16_t Vfy) { verify_ = Vfy; }
    void CheckMulti(std::int16_t CM) { checkMulti_ = CM; }

  private:
    friend class FileDlgTestPeer;

    static void AddBackslash(std::string& text);
    // An ordinary file at the path up to its first NUL.
    static bool FileExists(const std::string& path);
    std::int16_t RunDialog(DialogKind k);
    // text: the chosen text cut out of the buffer, ending in two NULs.
    void TakeResult(const std::string& text, std::uint16_t fileOffset);

    FileDialogService& dialogs_;
    std::uintptr_t canvas_ = 0;
    std::string dlgTitle_;
    std::string extension_;
    std::string path_;
    std::string filter_;
    std::string fileName_;
    std::uint8_t filterIndex_ = 0;
    std::int16_t verify_ = 0;
    std::int16_t autoAppendExt_ = 0;
    std::string defExt_;
    std::int16_t checkMulti_ = 0;
};

}  // namespace seqwright
