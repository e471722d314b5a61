/*
 * Checks how ChooseFile turns its arguments into a dialog record and the dialog's answer into the
 * returned text, without opening a real dialog. Each test passes a ScriptedDialog as the last
 * argument, scripts an answer with Choose beforehand where it needs one, and inspects what the
 * dialog saw afterwards. With no Choose call the dialog acts as cancelled.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "ChooseFile.h"
#include "ScriptedDialog.h"
#include "TempFolder.h"

namespace seqwright {
namespace {

using namespace std::string_literals;

const std::string kProgramFilter = ".MFB ASR-X All Sequence Files (*.mfb)|*.mfb";

TEST(ChooseFile, TheProgramsCallShowsTheOpenDialogAndReturnsThePath) {
    test::ScriptedDialog dialogs;
    // 9 is the offset of a.mfb in the path, just after the second backslash.
    dialogs.Choose("D:\\Songs\\a.mfb\0"s, 9);
    EXPECT_EQ(MFB::ChooseFile("*.mfb", kProgramFilter, -1, 0, 0x2A, dialogs), "D:\\Songs\\a.mfb");
    ASSERT_EQ(dialogs.shown, 1);
    const DialogRecord& record = dialogs.seen;
    EXPECT_EQ(dialogs.lastKind, DialogKind::Open);
    EXPECT_EQ(record.lpstrTitle, "Open File");
    EXPECT_EQ(record.lpstrFilter, ".MFB ASR-X All Sequence Files (*.mfb)\0*.mfb\0\0"s);
    // The 5 characters and 251 nulls make a buffer of 256.
    EXPECT_EQ(record.lpstrFile, "*.mfb" + std::string(251, '\0'));
    EXPECT_EQ(record.Flags, 0x81806u);
    EXPECT_EQ(record.nFilterIndex, 1u);
    EXPECT_EQ(record.hwndOwner, 0x2Au);
    EXPECT_FALSE(record.lpstrInitialDir.has_value());
}

TEST(ChooseFile, PairsTheFieldsAtEveryOddBar) {
    const std::pair<std::string, std::string> cases[] = {
        {"A|*.a|B|*.b", "A\0*.a\0B\0*.b\0\0"s},
        {"A|*.a|B|*.b|D|*.d", "A\0*.a\0B\0*.b\0D\0*.d\0\0"s},
        // An unpaired description is dropped.
        {"A|*.a|B", "A\0*.a\0\0"s},
        {"no bar", "\0"s},
    };
    for (const auto& [filterText, list] : cases) {
        test::ScriptedDialog dialogs;
        MFB::ChooseFile("*.mfb", filterText, -1, 0, 0, dialogs);
        EXPECT_EQ(dialogs.seen.lpstrFilter, list) << filterText;
    }
}

TEST(ChooseFile, SaveReplacesTheAcceptedFile) {
    test::TempFolder folder;
    // The object joins folder and name with a backslash; where that is no
    // separator, it is part of the file's name.
#ifdef _WIN32
    const std::string name = "a.mfb";
#else
    const std::string name = "sub\\a.mfb";
#endif
    const std::string chosen = folder.Write(name, {1});
    test::ScriptedDialog dialogs;
    // The name a.mfb has 5 characters, so the size minus 5 is its offset on either platform.
    dialogs.Choose(chosen + '\0', static_cast<std::uint16_t>(chosen.size() - 5));
    EXPECT_EQ(MFB::ChooseFile("", kProgramFilter, 0, 0, 0, dialogs), chosen);
    EXPECT_EQ(dialogs.lastKind, DialogKind::Save);
    EXPECT_EQ(dialogs.seen.lpstrTitle, "Save File As");
    EXPECT_FALSE(folder.Exists(name));
}

TEST(ChooseFile, SeveralFilesComeBackInTheListForm) {
    test::ScriptedDialog dialogs;
    dialogs.Choose("D:\\Songs\0a.mfb\0b.mfb\0\0"s, 9);
    EXPECT_EQ(MFB::ChooseFile("*.mfb", kProgramFilter, -1, -1, 0, dialogs),
              "D:\\Songs\0a.mfb\0b.mfb\0\0"s);
    // Asking for several files adds 0x200 to the 0x81806 of a single choice.
    EXPECT_EQ(dialogs.seen.Flags, 0x81A06u);
}

TEST(ChooseFile, CancelGivesAnEmptyTextInBothModes) {
    for (const std::int16_t open : {-1, 0}) {
        test::ScriptedDialog dialogs;
        EXPECT_EQ(MFB::ChooseFile("*.mfb", kProgramFilter, open, 0, 0, dialogs), "") << open;
        EXPECT_EQ(dialogs.shown, 1);
    }
}

TEST(ChooseFile, AFilterTextPastTheSixteenBitPositionsThrowsBeforeAnyDialog) {
    // Counted from 1, the last position that fits is 32767. The first text has its bar exactly
    // there, so its next field would start at 32768; the second has an early bar but ends at
    // 32769.
    for (const std::string& filterText :
         {std::string(32766, 'x') + "|*.a", "A|" + std::string(32767, 'x')}) {
        test::ScriptedDialog dialogs;
        EXPECT_THROW(MFB::ChooseFile("*.mfb", filterText, -1, 0, 0, dialogs), std::overflow_error);
        EXPECT_EQ(dialogs.shown, 0);
    }
}

}  // namespace
}  // namespace seqwright
