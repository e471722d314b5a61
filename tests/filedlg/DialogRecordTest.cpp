// What a run puts into the dialog's record.

#include <gtest/gtest.h>

#include <string>

#include "FileDlg.h"
#include "ScriptedDialog.h"

namespace seqwright {

// Stands outside the unnamed namespace below because a class declared in there would be a type of
// its own, distinct from the seqwright::FileDlgTestPeer another header can name.
class FileDlgTestPeer {
  public:
    static const std::string& DefExt(const FileDlg& dialog) { return dialog.defExt_; }
};

namespace {

using namespace std::string_literals;

// The scripted dialog has no choice set, so it answers as a cancel and OpenFile returns 0. It
// copies the record before it answers, which is why the fields can still be checked.
TEST(DialogRecord, ANewObjectPassesTheFixedValuesAndNoTexts) {
    test::ScriptedDialog dialogs;
    FileDlg dialog(dialogs);
    EXPECT_EQ(dialog.OpenFile(), 0);
    ASSERT_EQ(dialogs.shown, 1);
    const DialogRecord& record = dialogs.seen;
    EXPECT_EQ(dialogs.lastKind, DialogKind::Open);
    EXPECT_EQ(record.lStructSize, 76u);
    EXPECT_EQ(record.hwndOwner, 0u);
    EXPECT_EQ(record.nFilterIndex, 1u);
    EXPECT_EQ(record.Flags, 0x81806u);
    EXPECT_EQ(record.lpstrFile, std::string(256, '\0'));
    EXPECT_EQ(record.nMaxFile, 256u);
    EXPECT_FALSE(record.lpstrFilter.has_value());
    EXPECT_FALSE(record.lpstrInitialDir.has_value());
    EXPECT_FALSE(record.lpstrTitle.has_value());
}

TEST(DialogRecord, CarriesTheProperties) {
    test::ScriptedDialog dialogs;
    FileDlg dialog(dialogs);
    dialog.Canvas(0x1234);
    dialog.DlgTitle("Pick one");
    dialog.Path("D:\\Songs");
    dialog.FilterIndex(3);
    dialog.CheckMulti(-1);
    dialog.Filter("A!*.a");
    // With no choice scripted this run is cancelled too; only the record it passed matters.
    // Compared with a new object, CheckMulti(-1) adds 0x200 to the flags.
    dialog.SaveFile();
    const DialogRecord& record = dialogs.seen;
    EXPECT_EQ(dialogs.lastKind, DialogKind::Save);
    EXPECT_EQ(record.hwndOwner, 0x1234u);
    EXPECT_EQ(record.lpstrTitle, "Pick one");
    EXPECT_EQ(record.lpstrInitialDir, "D:\\Songs");
    EXPECT_EQ(record.nFilterIndex, 3u);
    EXPECT_EQ(record.Flags, 0x81A06u);
    EXPECT_EQ(record.lpstrFilter, "A\0*.a\0\0"s);
}

TEST(DialogRecord, AnyNonZeroCheckMultiAllowsSeveralFiles) {
    for (const std::int16_t multi : {-1, 1, 0}) {
        test::ScriptedDialog dialogs;
        FileDlg dialog(dialogs);
        dialog.CheckMulti(multi);
        dialog.OpenFile();
        EXPECT_EQ(dialogs.seen.Flags, multi != 0 ? 0x81A06u : 0x81806u) << multi;
    }
}

// The padding is 256 less the length before trimming, so blanks around the name shorten the
// buffer. "  *.mfb" has 7 characters: 249 NULs follow the 5 that remain, and nMaxFile is 254
// instead of 256. A name of 256 characters fits with no NUL behind it.
TEST(DialogRecord, FileBufferIsTheTrimmedNamePaddedByItsUntrimmedLength) {
    const struct {
        std::string name;
        std::string buffer;
    } cases[] = {
        {"*.mfb", "*.mfb" + std::string(251, '\0')},
        {"  *.mfb", "*.mfb" + std::string(249, '\0')},
        {" *.mfb  ", "*.mfb" + std::string(248, '\0')},
        // A name left by an earlier run keeps its NULs.
        {"a.mfb\0\0"s, "a.mfb\0\0"s + std::string(249, '\0')},
        {std::string(256, 'n'), std::string(256, 'n')},
    };
    for (const auto& c : cases) {
        test::ScriptedDialog dialogs;
        FileDlg dialog(dialogs);
        dialog.FileName(c.name);
        dialog.OpenFile();
        EXPECT_EQ(dialogs.seen.lpstrFile, c.buffer) << c.name;
        EXPECT_EQ(dialogs.seen.nMaxFile, c.buffer.size()) << c.name;
    }
}

TEST(DialogRecord, ANameLongerThanTheBufferShowsNoDialog) {
    test::ScriptedDialog dialogs;
    // A choice is scripted so that a dialog shown by mistake would succeed and replace the name;
    // the checks below would then fail.
    dialogs.Choose("D:\\a.mfb\0"s, 3);
    FileDlg dialog(dialogs);
    dialog.FileName(std::string(257, 'n'));
    EXPECT_EQ(dialog.OpenFile(), 0);
    EXPECT_EQ(dialogs.shown, 0);
    EXPECT_EQ(dialog.FileName(), std::string(257, 'n'));
}

// The rejected ".mid" neither clears nor replaces the "mfb" set before it.
TEST(DialogRecord, DefExtKeepsOnlyAValueWithoutADot) {
    test::ScriptedDialog dialogs;
    FileDlg dialog(dialogs);
    dialog.DefExt("mfb");
    dialog.DefExt(".mid");
    EXPECT_EQ(FileDlgTestPeer::DefExt(dialog), "mfb");
}

}  // namespace
}  // namespace seqwright
