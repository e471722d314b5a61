// After a Save the file the user agreed to replace is gone; nothing else is.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "FileDlg.h"
#include "ScriptedDialog.h"
#include "TempFolder.h"

#ifdef _WIN32
#include <windows.h>
#endif

namespace seqwright {
namespace {

using namespace std::string_literals;
namespace stdfs = std::filesystem;

// The object joins folder and name with a backslash. On Windows the dialog's
// folder is the temporary folder itself; elsewhere a backslash is an ordinary
// character, so the folder is "<temp>/sub" and the files the object names
// are called "sub\<name>" inside the temporary folder.
#ifdef _WIN32
std::string DialogFolder(const test::TempFolder& folder) {
    const std::string path = folder.Path();
    // Drops the separator that ends the temporary folder's path, since ChooseIn puts its own
    // between folder and name.
    return path.substr(0, path.size() - 1);
}
std::string OnDisk(const test::TempFolder& folder, const std::string& name) {
    return folder.PathOf(name);
}
#else
std::string DialogFolder(const test::TempFolder& folder) { return folder.Path() + "sub"; }
std::string OnDisk(const test::TempFolder& folder, const std::string& name) {
    // Gives the same string as DialogFolder, a backslash and the name: "<temp>/sub\\a.mfb". No
    // folder called "sub" has to exist.
    return folder.PathOf("sub\\" + name);
}
#endif

// Lets the scripted dialog choose names (NUL-separated for several) in folder.
void ChooseIn(test::ScriptedDialog& dialogs, const test::TempFolder& folder,
              const std::string& names, bool several = false) {
    const std::string at = DialogFolder(folder);
    // The separator is one byte in either form, so the first name always starts at at.size() + 1.
    // For several files, names must bring the NUL after its last name; the one added here then
    // closes the list.
    dialogs.Choose(at + (several ? '\0' : '\\') + names + '\0',
                   static_cast<std::uint16_t>(at.size() + 1));
}

bool Exists(const std::string& path) { return stdfs::exists(test::FromUtf8(path)); }

// The same choice goes to both kinds of run. Open comes first, while the file is still there to be
// wrongly deleted; Save then removes it and still returns its path, where the caller can write the
// new file.
TEST(SaveDelete, SaveDeletesTheChosenFileOpenDoesNot) {
    test::TempFolder folder;
    const std::string file = OnDisk(folder, "a.mfb");
    test::WriteBytes(file, {1, 2, 3});
    test::ScriptedDialog dialogs;
    ChooseIn(dialogs, folder, "a.mfb");

    FileDlg opener(dialogs);
    EXPECT_EQ(opener.OpenFile(), -1);
    EXPECT_TRUE(Exists(file));

    FileDlg saver(dialogs);
    EXPECT_EQ(saver.SaveFile(), -1);
    EXPECT_FALSE(Exists(file));
    EXPECT_EQ(saver.PathFile(), file);
}

// Setting Verify to 0 before the run does not hold back the deletion.
TEST(SaveDelete, DeletesWhateverVerifyTheCallerWrote) {
    test::TempFolder folder;
    const std::string file = OnDisk(folder, "a.mfb");
    test::WriteBytes(file, {1});
    test::ScriptedDialog dialogs;
    ChooseIn(dialogs, folder, "a.mfb");
    FileDlg dialog(dialogs);
    dialog.Verify(0);
    EXPECT_EQ(dialog.SaveFile(), -1);
    EXPECT_FALSE(Exists(file));
}

TEST(SaveDelete, AMissingFileOrAFolderIsLeftAndTheRunSucceeds) {
    test::TempFolder folder;
    const std::string dir = OnDisk(folder, "dir.mfb");
    // The folder is left empty on purpose of the check: std::filesystem::remove would delete an
    // empty folder, so its survival shows that the run tells folders from files.
    stdfs::create_directory(test::FromUtf8(dir));
    for (const std::string name : {"dir.mfb", "missing.mfb"}) {
        test::ScriptedDialog dialogs;
        ChooseIn(dialogs, folder, name);
        FileDlg dialog(dialogs);
        // Having nothing to delete is no failure: the run reports -1, as for any accepted choice.
        EXPECT_EQ(dialog.SaveFile(), -1) << name;
    }
    EXPECT_TRUE(stdfs::is_directory(test::FromUtf8(dir)));
}

TEST(SaveDelete, OfSeveralChosenFilesOnlyTheFirstIsDeleted) {
    test::TempFolder folder;
    const std::string first = OnDisk(folder, "a.mfb");
    const std::string second = OnDisk(folder, "b.mfb");
    test::WriteBytes(first, {1});
    test::WriteBytes(second, {2});
    test::ScriptedDialog dialogs;
    // The text becomes folder, NUL, "a.mfb", NUL, "b.mfb" and two NULs, the second of them from
    // ChooseIn. The deletion must build the first file's path from the folder and the first name
    // alone.
    ChooseIn(dialogs, folder, "a.mfb\0b.mfb\0"s, true);
    FileDlg dialog(dialogs);
    dialog.CheckMulti(-1);
    EXPECT_EQ(dialog.SaveFile(), -1);
    EXPECT_FALSE(Exists(first));
    EXPECT_TRUE(Exists(second));
}

#ifdef _WIN32
// Either attribute alone must protect the file, so each gets its own pass. The run still returns
// -1 although the file stays.
TEST(SaveDelete, HiddenAndSystemFilesAreLeft) {
    test::TempFolder folder;
    for (const DWORD attribute : {FILE_ATTRIBUTE_HIDDEN, FILE_ATTRIBUTE_SYSTEM}) {
        const std::string file = OnDisk(folder, "a.mfb");
        test::WriteBytes(file, {1});
        const std::wstring wide = test::FromUtf8(file).wstring();
        // Stops the test if the attribute could not be set, since the file would then be an
        // ordinary one that a Save deletes.
        ASSERT_NE(::SetFileAttributesW(wide.c_str(), attribute), 0);
        test::ScriptedDialog dialogs;
        ChooseIn(dialogs, folder, "a.mfb");
        FileDlg dialog(dialogs);
        EXPECT_EQ(dialog.SaveFile(), -1);
        EXPECT_TRUE(Exists(file)) << attribute;
        ::SetFileAttributesW(wide.c_str(), FILE_ATTRIBUTE_NORMAL);
        // Both passes use the same name, so the file is removed to let the next one start with a
        // fresh file that carries no attribute from this one.
        stdfs::remove(test::FromUtf8(file));
    }
}
#endif

}  // namespace
}  // namespace seqwright
