// What a run takes back from the dialog, and the paths read from it.

#include <gtest/gtest.h>

#include <string>

#include "FileDlg.h"
#include "ScriptedDialog.h"

namespace seqwright {
namespace {

using namespace std::string_literals;

struct ResultCase {
    const char* what;
    std::int16_t multi;
    std::string chosen;  // as the dialog writes it
    // Counts bytes from the start of chosen to the first name, not letters: in
    // "D:\\Müsik\\Lied.äöü" the ü takes two bytes, so the name starts at 10.
    std::uint16_t offset;
    // The bytes before the separator in front of the first name. A drive's root therefore loses
    // its backslash and reads "D:".
    std::string path;
    // Ends in two NULs even when the dialog closed a single choice with one.
    std::string fileName;
    // With several names it comes from the last one: "a.mfb" and "b.mid" give "mid".
    std::string extension;
    // One name is joined to the folder with a backslash and loses its NULs; several keep the list
    // form, with a NUL after the folder and after each name, and one more at the end.
    std::string pathFile;
};

TEST(DialogResult, SplitsTheChoiceIntoFolderNamesAndExtension) {
    const ResultCase cases[] = {
        {"one file", 0, "D:\\Songs\\a.mfb\0"s, 9, "D:\\Songs", "a.mfb\0\0"s, "mfb",
         "D:\\Songs\\a.mfb"},
        {"a drive's root", 0, "D:\\a.mfb\0"s, 3, "D:", "a.mfb\0\0"s, "mfb", "D:\\a.mfb"},
        {"letters of several bytes", 0, "D:\\Müsik\\Lied.äöü\0"s, 10, "D:\\Müsik", "Lied.äöü\0\0"s,
         "äöü", "D:\\Müsik\\Lied.äöü"},
        {"two files", -1, "D:\\Songs\0a.mfb\0b.mid\0\0"s, 9, "D:\\Songs", "a.mfb\0b.mid\0\0"s,
         "mid", "D:\\Songs\0a.mfb\0b.mid\0\0"s},
        {"one file of a multi-selection", -1, "D:\\Songs\\a.mfb\0\0"s, 9, "D:\\Songs", "a.mfb\0\0"s,
         "mfb", "D:\\Songs\\a.mfb"},
    };
    for (const ResultCase& c : cases) {
        test::ScriptedDialog dialogs;
        dialogs.Choose(c.chosen, c.offset);
        FileDlg dialog(dialogs);
        dialog.CheckMulti(c.multi);
        // The pattern fills the start of the file buffer, so a run has to replace it with the
        // chosen name.
        dialog.FileName("*.mfb");
        EXPECT_EQ(dialog.OpenFile(), -1) << c.what;
        EXPECT_EQ(dialog.Path(), c.path) << c.what;
        EXPECT_EQ(dialog.FileName(), c.fileName) << c.what;
        EXPECT_EQ(dialog.Extension(), c.extension) << c.what;
        EXPECT_EQ(dialog.PathFile(), c.pathFile) << c.what;
    }
}

TEST(DialogResult, TakesNothingFromTheBufferBeyondTheChosenText) {
    // A short choice over a long initial name leaves the name's tail behind
    // its closing NUL(s).
    for (const std::int16_t multi : {0, -1}) {
        test::ScriptedDialog dialogs;
        const std::string chosen = multi ? "D:\\S\0a\0b\0\0"s : "D:\\a.mfb\0"s;
        dialogs.Choose(chosen, multi ? 5 : 3);
        FileDlg dialog(dialogs);
        dialog.CheckMulti(multi);
        // These 30 characters outlast both choices. The single choice covers 9 bytes with its NUL,
        // leaving "long initial name.mfb" right behind it; the multiple choice covers 10. Reading
        // on past the closing NULs would bring that tail into the result.
        dialog.FileName("a rather long initial name.mfb");
        ASSERT_EQ(dialog.OpenFile(), -1);
        EXPECT_EQ(dialog.PathFile(), multi ? "D:\\S\0a\0b\0\0"s : "D:\\a.mfb") << multi;
    }
}

TEST(DialogResult, CancelChangesNothingButVerify) {
    test::ScriptedDialog dialogs;
    dialogs.Choose("D:\\Songs\\a.mfb\0"s, 9);
    FileDlg dialog(dialogs);
    // A successful run comes first so that the cancelled ones have a folder, name and extension to
    // preserve.
    ASSERT_EQ(dialog.OpenFile(), -1);

    dialogs.Cancel();
    EXPECT_EQ(dialog.OpenFile(), 0);
    EXPECT_EQ(dialog.SaveFile(), 0);
    EXPECT_EQ(dialog.Path(), "D:\\Songs");
    EXPECT_EQ(dialog.FileName(), "a.mfb\0\0"s);
    EXPECT_EQ(dialog.Extension(), "mfb");
    // The next run starts from the name the last successful one left.
    EXPECT_EQ(dialogs.seen.lpstrFile, "a.mfb\0\0"s + std::string(249, '\0'));
    // The record seen last is that of the cancelled SaveFile, so the folder too is carried into a
    // new run after a cancel.
    EXPECT_EQ(dialogs.seen.lpstrInitialDir, "D:\\Songs");
}

TEST(PathFile, GivesTheFolderABackslashOnlyWhenItLacksOne) {
    const std::pair<std::string, std::string> cases[] = {
        {"D:\\Songs", "D:\\Songs\\a.mfb"},
        {"D:\\Songs\\", "D:\\Songs\\a.mfb"},
        {"D:\\Songs\\  ", "D:\\Songs\\  a.mfb"},
        {"D:\\Songs  ", "D:\\Songs\\a.mfb"},
        {"", "\\a.mfb"},
    };
    test::ScriptedDialog dialogs;
    for (const auto& [path, pathFile] : cases) {
        FileDlg dialog(dialogs);
        dialog.Path(path);
        dialog.FileName("a.mfb\0\0"s);
        EXPECT_EQ(dialog.PathFile(), pathFile) << path;
        EXPECT_EQ(dialog.Path(), path);
    }
}

// The one-file form needs a name closed by two NULs, as a run leaves it. "a.mfb" set by hand
// without them is joined as a list: folder, NUL, then the name unchanged.
TEST(PathFile, AnythingButOneFileGivesTheListForm) {
    const std::string names[] = {"a.mfb", "*.mfb\0"s, "\0"s, "", "a\0b\0\0"s};
    test::ScriptedDialog dialogs;
    for (const std::string& name : names) {
        FileDlg dialog(dialogs);
        dialog.Path("D:\\Songs");
        dialog.FileName(name);
        EXPECT_EQ(dialog.PathFile(), "D:\\Songs\0"s + name) << name;
    }
}

}  // namespace
}  // namespace seqwright
