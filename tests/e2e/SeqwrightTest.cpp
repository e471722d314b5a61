// Seqwright.exe driven as a user drives it: through its main window, the Open
// dialog, its message boxes and its progress window. Every test starts its
// own copy of the program in a fresh folder.

#include <windows.h>

#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ChunkBuilder.h"
#include "Driver.h"
#include "RecordingDisplay.h"
#include "RepairRun.h"
#include "SeqwrightExe.h"
#include "TempFolder.h"

namespace seqwright::e2e {
namespace {

using test::Bytes;
using test::Cat;

// Control ids by which the tests find the parts of the main window, here, and of the progress
// window, below. They have to match the ids in the program.
constexpr int kFrame1 = 101, kLabel1 = 102, kCheck1 = 103, kFix = 104, kClose = 105;
constexpr int kStatusLabel1 = 201, kPicture1 = 202, kLabel2 = 203, kShape1 = 204;

// Long enough to be sure nothing more is coming.
constexpr Duration kQuiet = 1500ms;

// Compared character for character with the label on the main window, punctuation included.
const char kDescription[] =
    "Select the ALL-SEQ file (.mfb) file in question using the button below. Seqwright will then "
    "create a new file named xxx FIXED.mfb. If you check the \"Create 1-SEQ box below, Seqwright "
    "will also create individual SMF files of every sequence contained within the selected "
    "ALL-SEQ file.";

// The track count is that of the last sequence in the file, not a sum, and the header count
// includes dropped sequences: 17, 16 and 17 tracks give 17 and 3.
std::string Summary(const std::string& input, const std::string& fixed, int tracks, int headers) {
    return input + " has been converted to " + fixed +
           ".\r\n\r\nTrack Count: " + std::to_string(tracks) +
           "\r\nHeader Count: " + std::to_string(headers) + "\r\n\r\nDo you want to fix another?";
}

// Windows names files case-insensitively, and the notice shows them lower-cased.
std::string Lower(const std::string& text) {
    // Lower-cased as UTF-16 by Windows itself, so that letters beyond ASCII in the temporary
    // folder's path change as well.
    std::wstring wide = Widen(text);
    ::CharLowerBuffW(wide.data(), static_cast<DWORD>(wide.size()));
    return Narrow(wide);
}

// The header number is the sequence's position in the file, counted from 1. The path is given in
// its normal case and lowered here for the comparison.
std::string DroppedNotice(int header, int tracks, const std::string& sequenceFile) {
    return "Error found in chunk " + std::to_string(header) + "; only " + std::to_string(tracks) +
           " tracks. Sequence will be deleted from FIXED file but will be retained as file \"" +
           Lower(sequenceFile) + "\"";
}

// These two lists are compared with a box's buttons in order, and they also decide which icon
// ExpectBoxAndAnswer looks for.
const std::vector<int> kOk = {IDOK};
const std::vector<int> kYesNo = {IDYES, IDNO};

// GoogleTest builds a new fixture for each test, so the folder and the program are new every time.
// The window handles belong to the other process and are filled in by SetUp; a fatal failure there
// keeps the test body from running.
class SeqwrightTest : public ::testing::Test {
  protected:
    void SetUp() override {
        app.emplace(Process::Launch(Widen(SeqwrightExe()), Widen(folder.Path())));
        ASSERT_TRUE(app->Started())
            << "cannot start " << SeqwrightExe() << ": error " << ::GetLastError();
        main = WaitForWindow(*app, L"SeqwrightMain", L"ASR-X Seqwright");
        ASSERT_NE(main, nullptr) << "no main window; windows: " << Windows();
        fix = DescendantById(main, kFix);
        close = DescendantById(main, kClose);
        check = DescendantById(main, kCheck1);
        ASSERT_TRUE(fix && close && check) << "the main window lacks its buttons or check box";
        // The window has to answer before a test starts to click on it.
        ASSERT_TRUE(Sync(main));
    }

    void TearDown() override {
        // The picture is taken while the program still runs, since its windows are what explains
        // the failure. The check of app comes first because the optional may be empty.
        if (::testing::Test::HasFailure() && app && app->Running()) {
            SaveScreenshot(Widen(std::string("failed-") +
                                 ::testing::UnitTest::GetInstance()->current_test_info()->name()));
        }
    }

    std::string Windows() const { return DescribeWindows(app->Id()); }

    // Clicks "Fix .MFB file" and waits for the Open dialog.
    std::optional<OpenDialogView> ClickFix() {
        // The click has to return while the program sits in its modal dialog; otherwise the wait
        // for that dialog would never begin.
        PostClick(fix);
        return WaitForOpenDialog(*app);
    }

    // Picks `path` in the Open dialog: after a click on "Fix .MFB file", or,
    // with `offered`, in the one the loop shows after a Yes.
    ::testing::AssertionResult Choose(const std::string& path, bool offered = false) {
        // After a Yes the program opens the dialog by itself, so another click on the button would
        // be wrong.
        const auto dialog = offered ? WaitForOpenDialog(*app) : ClickFix();
        if (!dialog)
            return ::testing::AssertionFailure() << "no Open dialog; windows: " << Windows();
        if (!ChooseInOpenDialog(*dialog, Widen(path))) {
            return ::testing::AssertionFailure()
                   << "the Open dialog did not take " << path << "; windows: " << Windows();
        }
        return ::testing::AssertionSuccess();
    }

    // The next message box, other than one just answered.
    std::optional<MessageBoxView> NextBox(Duration timeout = kWindowTimeout) {
        // The last box is passed in to be skipped: it may still be closing and would otherwise be
        // taken for the next one.
        auto box = WaitForMessageBox(*app, timeout, answered);
        // Noted as soon as the box is found, so a caller has to keep the returned view; asking
        // again looks for a different box.
        if (box) answered = box->window;
        return box;
    }

    // Expects the box and its exact text, title, buttons, then presses `answer`.
    // Skipped after a fatal failure, so that a broken run fails fast.
    void ExpectBoxAndAnswer(const std::string& text, const std::vector<int>& buttons, int answer,
                            const wchar_t* screenshot = nullptr) {
        // An ASSERT inside a helper leaves that helper but not the test. Without this check, later
        // helpers would each wait out their full timeout.
        if (HasFatalFailure()) return;
        const auto box = NextBox();
        ASSERT_TRUE(box) << "no message box for: " << text << "\nwindows: " << Windows();
        EXPECT_EQ(Narrow(box->text), text);
        EXPECT_EQ(Narrow(box->title), "Seqwright");
        EXPECT_EQ(box->buttons, buttons);
        // The owner ties the box to the main window, which Windows disables while the box is open.
        EXPECT_EQ(box->owner, main) << "the box is not modal to the main window";
        if (buttons == kOk) {
            EXPECT_FALSE(box->hasIcon) << "a notice shows no icon";
        }
        if (buttons == kYesNo) {
            std::string why;
            EXPECT_TRUE(ShowsSystemIcon(*box, IDI_QUESTION, &why)) << "no question icon: " << why;
        }
        // Has to come before the answer, which closes the window to be pictured.
        if (screenshot) SaveScreenshot(screenshot, box->window);
        ASSERT_TRUE(Answer(*box, answer)) << "the box did not close";
    }

    // The main window is back in its loop, with no box or dialog left.
    void ExpectIdle() {
        if (HasFatalFailure()) return;
        // When all is well this waits the whole 1.5 seconds. A late dialog would have appeared by
        // then, so the next line need not wait at all.
        EXPECT_FALSE(NextBox(kQuiet)) << "unexpected box; windows: " << Windows();
        EXPECT_FALSE(WaitForOpenDialog(*app, 0ms)) << "unexpected Open dialog";
        EXPECT_TRUE(app->Running());
        EXPECT_TRUE(Sync(main)) << "the main window does not answer";
        EXPECT_TRUE(::IsWindowEnabled(main));
    }

    test::TempFolder folder;
    // Launched in SetUp, where an ASSERT can stop the test. Declared after the folder and
    // therefore destroyed before it.
    std::optional<Process> app;
    HWND main = nullptr, fix = nullptr, close = nullptr, check = nullptr;
    // The box NextBox returned last, or null before the first.
    HWND answered = nullptr;

    // The second sequence is one track short of the 17 that the others have, and that alone gets
    // it dropped.
    const Bytes seq1 = test::Sequence(17, 1), seq2 = test::Sequence(16, 2),
                seq3 = test::Sequence(17, 3);
    // The usual input: the FIXED file made from it holds the first and third sequences and the
    // trailer.
    const Bytes damaged = Cat({seq1, seq2, seq3, test::Trailer()});
};

// ---- The main window at start ------------------------------------------------

TEST_F(SeqwrightTest, StartsCentredWithItsLayoutFocusOnFixAndTheBoxUnticked) {
    SaveScreenshot(L"main-window", main);

    // At 96 DPI a pixel is 15 twips, so 4185 / 15 = 279 and 2790 / 15 = 186.
    EXPECT_EQ(ClientBox(main).width, 279);   // 4185 twips
    EXPECT_EQ(ClientBox(main).height, 186);  // 2790 twips
    const Box outer = WindowBox(main);
    const int screenWidth = ::GetSystemMetrics(SM_CXSCREEN),
              screenHeight = ::GetSystemMetrics(SM_CYSCREEN);
    // Halving whole numbers can lose a pixel on either side, hence the tolerance of 1.
    EXPECT_NEAR(outer.left, screenWidth / 2 - outer.width / 2, 1) << ToString(outer);
    EXPECT_NEAR(outer.top, screenHeight / 2 - outer.height / 2, 1) << ToString(outer);

    // A fixed dialog frame with its system menu and close box, in the task bar.
    const LONG style = ::GetWindowLongW(main, GWL_STYLE);
    const LONG exStyle = ::GetWindowLongW(main, GWL_EXSTYLE);
    // WS_CAPTION consists of two bits, one of which is also the plain border, so the whole value
    // is compared and not just tested for being nonzero.
    EXPECT_EQ(style & WS_CAPTION, WS_CAPTION);
    EXPECT_TRUE(style & WS_SYSMENU);
    EXPECT_FALSE(style & (WS_THICKFRAME | WS_MINIMIZEBOX | WS_MAXIMIZEBOX));
    EXPECT_FALSE(exStyle & WS_EX_TOOLWINDOW);
    // A visible window without an owner and without the tool window style gets a button in the
    // task bar.
    EXPECT_EQ(::GetWindow(main, GW_OWNER), nullptr);
    // Its title bar shows the program file's icon.
    const HMODULE file = ::LoadLibraryExW(WindowsPath(Widen(SeqwrightExe())).c_str(), nullptr,
                                          LOAD_LIBRARY_AS_DATAFILE);
    // The icon is loaded at the size title bars use, since a scaled one would not match the pixels
    // on the screen.
    const int small = ::GetSystemMetrics(SM_CXSMICON);
    const auto icon =
        static_cast<HICON>(::LoadImageW(file, MAKEINTRESOURCEW(1), IMAGE_ICON, small, small, 0));
    std::string why;
    // Searches the left quarter of the window's width, over a height equal to what the frame adds
    // to the client area; the icon sits within that strip.
    EXPECT_TRUE(
        ShowsIcon({outer.left, outer.top, outer.width / 4, outer.height - ClientBox(main).height},
                  icon, small, &why))
        << "the title bar does not show the program icon: " << why;
    ::DestroyIcon(icon);
    ::FreeLibrary(file);

    // What one control must look like; all of the rows below go through the same checks.
    struct Control {
        int id;
        const wchar_t* className;
        Box box;  // in the main window's client area, pixels at 96 DPI
        std::string text;
    };
    const Control controls[] = {
        {kFrame1, L"Button", {8, 8, 257, 121}, "Description"},
        {kLabel1, L"Static", {20, 28, 237, 93}, kDescription},
        {kCheck1, L"Button", {12, 148, 93, 17}, "Create 1-SEQ"},
        {kFix, L"Button", {108, 136, 73, 41}, "Fix .MFB file"},
        {kClose, L"Button", {192, 136, 73, 41}, "Close"},
    };
    for (const Control& control : controls) {
        SCOPED_TRACE("control " + std::to_string(control.id));
        const HWND window = DescendantById(main, control.id);
        ASSERT_NE(window, nullptr);
        EXPECT_EQ(Narrow(ClassOf(window)), Narrow(control.className));
        EXPECT_EQ(BoxIn(window, main), control.box) << ToString(BoxIn(window, main));
        EXPECT_EQ(Narrow(TextOf(window)), control.text);
        EXPECT_TRUE(::IsWindowVisible(window));
    }
    // The kinds of button are numbers in the low style bits, not separate flags, so they are
    // masked out before comparing.
    const auto kind = [](HWND window) { return ::GetWindowLongW(window, GWL_STYLE) & BS_TYPEMASK; };
    EXPECT_EQ(kind(DescendantById(main, kFrame1)), BS_GROUPBOX);
    EXPECT_EQ(kind(check), BS_AUTOCHECKBOX);
    EXPECT_EQ(kind(fix), BS_PUSHBUTTON) << "neither button is the default button";
    EXPECT_EQ(kind(close), BS_PUSHBUTTON);

    EXPECT_EQ(CheckState(check), BST_UNCHECKED);
    // Focus is kept per thread, and GetFocus called here would not see that of another process, so
    // it is asked for by window.
    const GuiState gui = GuiStateOf(main);
    EXPECT_EQ(gui.active, main);
    EXPECT_EQ(gui.focus, fix) << "focus is on " << Narrow(TextOf(gui.focus));

    // Tab order: Fix, Close, Create 1-SEQ, and round again.
    EXPECT_EQ(::GetNextDlgTabItem(main, fix, FALSE), close);
    EXPECT_EQ(::GetNextDlgTabItem(main, close, FALSE), check);
    EXPECT_EQ(::GetNextDlgTabItem(main, check, FALSE), fix);
}

// ---- Choosing a file -----------------------------------------------------------

TEST_F(SeqwrightTest, CancelInTheOpenDialogWritesNothingAndSaysNothing) {
    // There is a file that could be repaired, so anything written in spite of the Cancel would
    // show up in the list of names at the end.
    folder.Write("song.mfb", damaged);
    const auto dialog = ClickFix();
    ASSERT_TRUE(dialog) << "no Open dialog; windows: " << Windows();
    EXPECT_EQ(Narrow(dialog->title), "Open File");
    EXPECT_EQ(Narrow(dialog->fileName), "*.mfb");
    EXPECT_EQ(Narrow(dialog->filter), ".MFB ASR-X All Sequence Files (*.mfb)");
    EXPECT_EQ(dialog->filterCount, 1);
    EXPECT_EQ(dialog->owner, main);
    EXPECT_FALSE(::IsWindowEnabled(main)) << "the dialog is not modal to the main window";

    ASSERT_TRUE(CancelOpenDialog(*dialog));
    ExpectIdle();
    EXPECT_EQ(folder.Names(), std::vector<std::string>{"song.mfb"});
}

// ---- Repairs ---------------------------------------------------------------------

TEST_F(SeqwrightTest, DroppedSequenceIsNoticedThenSummarisedAndTheFilesWritten) {
    const std::string input = folder.Write("song.mfb", damaged);
    ASSERT_TRUE(Choose(input));
    // The program waits at each box, so they must be answered in the order they come: the notice
    // during the repair, then the summary.
    ExpectBoxAndAnswer(DroppedNotice(2, 16, folder.PathOf("smf_2.mid")), kOk, IDOK, L"notice");
    ExpectBoxAndAnswer(Summary(input, folder.PathOf("song FIXED.mfb"), 17, 3), kYesNo, IDNO,
                       L"summary");
    ExpectIdle();

    // The box is unticked, so the sound sequences 1 and 3 get no files of their own.
    EXPECT_EQ(folder.Names(),
              (std::vector<std::string>{"smf_2.mid", "song FIXED.mfb", "song.mfb"}));
    EXPECT_EQ(test::ReadBytes(folder.PathOf("song FIXED.mfb")), Cat({seq1, seq3, test::Trailer()}));
    EXPECT_EQ(test::ReadBytes(folder.PathOf("smf_2.mid")), seq2);
    EXPECT_EQ(test::ReadBytes(input), damaged);
}

TEST_F(SeqwrightTest, Create1SeqSavesEverySequence) {
    PostClick(check);
    // The tick must have been handled before a file is chosen, or the repair could start without
    // it.
    ASSERT_TRUE(Sync(main));
    ASSERT_EQ(CheckState(check), BST_CHECKED);

    const std::string input = folder.Write("song.mfb", damaged);
    ASSERT_TRUE(Choose(input));
    ExpectBoxAndAnswer(DroppedNotice(2, 16, folder.PathOf("smf_2.mid")), kOk, IDOK);
    ExpectBoxAndAnswer(Summary(input, folder.PathOf("song FIXED.mfb"), 17, 3), kYesNo, IDNO);
    ExpectIdle();

    // The same bytes as without the tick: it adds sequence files and leaves the FIXED file as it
    // was.
    EXPECT_EQ(test::ReadBytes(folder.PathOf("song FIXED.mfb")), Cat({seq1, seq3, test::Trailer()}));
    EXPECT_EQ(test::ReadBytes(folder.PathOf("smf_1.mid")), seq1);
    EXPECT_EQ(test::ReadBytes(folder.PathOf("smf_2.mid")), seq2);
    EXPECT_EQ(test::ReadBytes(folder.PathOf("smf_3.mid")), seq3);
    EXPECT_EQ(CheckState(check), BST_CHECKED);
}

TEST_F(SeqwrightTest, YesRepairsAnotherWithItsOwnCountsAndCancelThenEndsTheLoop) {
    const std::string first = folder.Write("first.mfb", damaged);
    // Its last sequence has 16 tracks where the first file's has 17, so the two summaries must
    // differ in both counts.
    const Bytes secondBytes = Cat({test::Sequence(17, 4), test::Sequence(16, 5), test::Trailer()});
    const std::string second = folder.Write("second.mfb", secondBytes);

    ASSERT_TRUE(Choose(first));
    ExpectBoxAndAnswer(DroppedNotice(2, 16, folder.PathOf("smf_2.mid")), kOk, IDOK);
    ExpectBoxAndAnswer(Summary(first, folder.PathOf("first FIXED.mfb"), 17, 3), kYesNo, IDYES);

    ASSERT_TRUE(Choose(second, true)) << "after Yes";
    ExpectBoxAndAnswer(DroppedNotice(2, 16, folder.PathOf("smf_2.mid")), kOk, IDOK);
    // Counts start afresh for each file: carried over from the first, the headers would read 3 + 2
    // = 5. The 16 is the track count of the last sequence, although it was dropped.
    ExpectBoxAndAnswer(Summary(second, folder.PathOf("second FIXED.mfb"), 16, 2), kYesNo, IDYES);

    const auto dialog = WaitForOpenDialog(*app);
    ASSERT_TRUE(dialog) << "Yes did not offer another file; windows: " << Windows();
    ASSERT_TRUE(CancelOpenDialog(*dialog));
    ExpectIdle();

    EXPECT_EQ(test::ReadBytes(folder.PathOf("first FIXED.mfb")),
              Cat({seq1, seq3, test::Trailer()}));
    EXPECT_EQ(test::ReadBytes(folder.PathOf("second FIXED.mfb")),
              Cat({test::Sequence(17, 4), test::Trailer()}));
    // Both repairs use the name smf_2.mid in the same folder, and the later one replaces the file
    // of the earlier.
    EXPECT_EQ(test::ReadBytes(folder.PathOf("smf_2.mid")), test::Sequence(16, 5));
}

TEST_F(SeqwrightTest, FailingInputShowsTheFailureAndOffersAnother) {
    const std::string input = folder.Write("empty.mfb", {});
    // The failure's own words, as the engine gives them for this input.
    test::RecordingDisplay ignored;
    // Run in this process on the very same path, because the message may quote it.
    const RepairResult expected = RepairFile(input, ignored);
    ASSERT_FALSE(expected.ok);

    ASSERT_TRUE(Choose(input));
    // Taken by hand, since ExpectBoxAndAnswer expects a question icon on a Yes/No box and a
    // failure shows the error icon.
    const auto box = NextBox();
    ASSERT_TRUE(box) << "no message box; windows: " << Windows();
    EXPECT_EQ(Narrow(box->text), expected.error.text + "\r\n\r\nDo you want to fix another?");
    EXPECT_EQ(Narrow(box->text).find("has been converted"), std::string::npos);
    EXPECT_EQ(Narrow(box->title), "Seqwright");
    EXPECT_EQ(box->buttons, kYesNo);
    std::string why;
    EXPECT_TRUE(ShowsSystemIcon(*box, IDI_ERROR, &why)) << "no error icon: " << why;
    SaveScreenshot(L"failure", box->window);
    ASSERT_TRUE(Answer(*box, IDYES));

    const auto dialog = WaitForOpenDialog(*app);
    ASSERT_TRUE(dialog) << "Yes did not offer another file; windows: " << Windows();
    ASSERT_TRUE(CancelOpenDialog(*dialog));
    ExpectIdle();
    // Neither the engine's run above nor the program's own leaves any file behind.
    EXPECT_EQ(folder.Names(), std::vector<std::string>{"empty.mfb"});
}

// ---- During a long repair ------------------------------------------------------

// Enough sound sequences to keep the progress window up for a while.
Bytes LongFile(int sequences) {
    Bytes bytes;
    for (int i = 0; i < sequences; ++i) {
        // The cast wraps, so sequence 256 is built with the same arguments as sequence 0. That
        // does no harm, since the tests rely on the counts and on the bytes as a whole.
        const Bytes sequence = test::Sequence(17, static_cast<std::uint8_t>(i));
        bytes.insert(bytes.end(), sequence.begin(), sequence.end());
    }
    const Bytes trailer = test::Trailer();
    bytes.insert(bytes.end(), trailer.begin(), trailer.end());
    return bytes;
}

// The window paints at most about every 15 ms, and a reading of its percent
// text holds only while the text stays the same over two of its yields: each
// percent has to stay up for a few dozen ms.
constexpr int kLongSequences = 8000;
// Long enough for a click to land in the middle of the walk, short enough
// that the sequence files written after the click take no long time.
constexpr int kBusySequences = 1000;

// Reads the number after the label, which is 14 characters long with its space; atoi stops at the
// first character that is no digit. A text without the label gives 0, the same as a count of zero,
// so callers wait for more than that.
int HeaderCountIn(const std::string& status) {
    const auto at = status.find("Header Count: ");
    return at == std::string::npos ? 0 : std::atoi(status.c_str() + at + 14);
}

TEST_F(SeqwrightTest, ProgressWindowIsCentredUntitledOffTheTaskBarAndGoneBeforeTheSummary) {
    const Bytes bytes = LongFile(kLongSequences);
    const std::string input = folder.Write("long.mfb", bytes);
    ASSERT_TRUE(Choose(input));
    const HWND status = WaitForWindow(*app, L"SeqwrightStatus");
    ASSERT_NE(status, nullptr) << "no progress window; windows: " << Windows();

    // Lets the window work through its pending messages before its active state is read.
    Sync(status);
    EXPECT_EQ(GuiStateOf(status).active, status) << "the progress window did not become active";
    const LONG style = ::GetWindowLongW(status, GWL_STYLE);
    const LONG exStyle = ::GetWindowLongW(status, GWL_EXSTYLE);
    // Compared with both bits of WS_CAPTION, since a window without a title bar may still have the
    // border bit.
    EXPECT_NE(style & WS_CAPTION, WS_CAPTION) << "it has a title bar";
    EXPECT_FALSE(style & WS_SYSMENU);
    EXPECT_EQ(Narrow(TextOf(status)), "");
    EXPECT_EQ(::GetWindow(status, GW_OWNER), nullptr) << "owned by another window";
    // An unowned window stays out of the task bar only as a tool window.
    EXPECT_TRUE(exStyle & WS_EX_TOOLWINDOW);
    EXPECT_FALSE(exStyle & WS_EX_APPWINDOW);

    const Box outer = WindowBox(status);
    const Box client = ClientBox(status);
    // At 15 twips to the pixel, 6750 gives 450 and 1110 gives 74.
    EXPECT_EQ(client.width, 450);  // 6750 twips
    EXPECT_EQ(client.height, 74);  // 1110 twips
    EXPECT_LT(outer.height - client.height, ::GetSystemMetrics(SM_CYCAPTION))
        << "room for a title bar";
    EXPECT_NEAR(outer.left, ::GetSystemMetrics(SM_CXSCREEN) / 2 - outer.width / 2, 1)
        << ToString(outer);
    EXPECT_NEAR(outer.top, ::GetSystemMetrics(SM_CYSCREEN) / 2 - outer.height / 2, 1)
        << ToString(outer);

    const HWND label1 = DescendantById(status, kStatusLabel1);
    const HWND picture1 = DescendantById(status, kPicture1);
    const HWND label2 = DescendantById(status, kLabel2);
    const HWND shape1 = DescendantById(status, kShape1);
    ASSERT_TRUE(label1 && picture1 && label2 && shape1) << "the progress window lacks a control";
    EXPECT_EQ(BoxIn(label1, status), (Box{8, 6, 437, 33}));
    EXPECT_EQ(BoxIn(picture1, status), (Box{8, 44, 433, 25}));
    // The percent text and the bar are children of the picture box, so their positions below are
    // measured from its corner and not from the window's.
    EXPECT_EQ(::GetParent(label2), picture1);
    EXPECT_EQ(::GetParent(shape1), picture1);
    // Centred on the box's outer width: 6495 / 2 - 495 / 2 = 3000 twips.
    const Box percentBox = BoxIn(label2, picture1);
    // 3000 / 15 = 200 from the left, and 495 / 15 = 33 wide.
    EXPECT_EQ(percentBox.left, 200) << ToString(percentBox);
    EXPECT_EQ(percentBox.width, 33) << ToString(percentBox);
    EXPECT_EQ(BoxIn(shape1, picture1).left, 0);
    EXPECT_EQ(BoxIn(shape1, picture1).height, 23);  // 345 twips

    // Sampled while the walk runs: the bar is the percent of the box's outer
    // width (a reading counts when the text stayed the same around it).
    int barMisfits = 0, maxHeaders = 0;
    bool shot = false;
    std::string misfit;
    // The condition turns true only when the window is gone; until then each round, 30 ms apart,
    // takes one sample.
    WaitUntil(
        [&] {
            if (!::IsWindow(status)) return true;
            const std::string before = Narrow(TextOf(label2));
            // The program goes on painting between these calls. With the percent read before and
            // after the bar, an unchanged text shows that the width belongs to it.
            const int barWidth = WindowBox(shape1).width;
            const std::string after = Narrow(TextOf(label2));
            // Taken before the sample can be thrown out, so the header count is noted even when
            // the percent text was changing.
            maxHeaders = std::max(maxHeaders, HeaderCountIn(Narrow(TextOf(label1))));
            // Also drops a sample during which the window closed, as its width would mean nothing;
            // the next round then ends the wait.
            if (before.empty() || before != after || !::IsWindow(status)) return false;
            const int percent = std::atoi(before.c_str());
            // At 40 percent the bar should be 433 / 100 * 40 = 173.2 wide, so 172, 173 and 174
            // pass. The margin covers rounding to whole pixels.
            if (std::abs(barWidth - 433.0 / 100 * percent) > 1.5) {
                ++barMisfits;
                misfit = before + " with a bar " + std::to_string(barWidth) + " wide";
            }
            // Stays false when saving fails, so the next sample tries again.
            if (!shot && percent >= 40) shot = !SaveScreenshot(L"progress-window").empty();
            return false;
        },
        60s, 30ms);
    EXPECT_FALSE(::IsWindow(status)) << "the progress window stayed";
    EXPECT_TRUE(shot) << "the progress window was not seen at 40% or more; make the file longer";
    EXPECT_EQ(barMisfits, 0) << "e.g. " << misfit;
    EXPECT_GT(maxHeaders, 0) << "the status text never showed the counts";

    EXPECT_TRUE(TopLevelWindows(app->Id(), L"SeqwrightStatus").empty());
    ExpectBoxAndAnswer(Summary(input, folder.PathOf("long FIXED.mfb"), 17, kLongSequences), kYesNo,
                       IDNO);
    // Asked again after the answer, since the window must not come back once the summary is closed
    // either.
    EXPECT_TRUE(TopLevelWindows(app->Id(), L"SeqwrightStatus").empty());
    // All sequences are sound, so none is dropped and the FIXED file equals the input.
    EXPECT_EQ(test::ReadBytes(folder.PathOf("long FIXED.mfb")), bytes);
}

TEST_F(SeqwrightTest, DuringARepairOnlyTheCheckBoxActs) {
    const Bytes bytes = LongFile(kBusySequences);
    const std::string input = folder.Write("long.mfb", bytes);
    ASSERT_TRUE(Choose(input));
    const HWND status = WaitForWindow(*app, L"SeqwrightStatus");
    ASSERT_NE(status, nullptr) << "no progress window; windows: " << Windows();
    const HWND label1 = DescendantById(status, kStatusLabel1);
    ASSERT_NE(label1, nullptr);

    // Windows therefore still delivers clicks to its buttons, and it is up to the program to
    // ignore them.
    EXPECT_TRUE(::IsWindowEnabled(main)) << "the main window stays enabled during a repair";
    // A nested repair or an end in the middle would leave a half-written file.
    PostClick(fix);
    // Close is tried in all its forms: the button, the system menu of the main window, and two
    // requests to the progress window.
    PostClick(close);
    ::PostMessageW(main, WM_SYSCOMMAND, SC_CLOSE, 0);
    // Alt+F4 on the progress window, which has the focus, asks it to close.
    ::PostMessageW(status, WM_SYSCOMMAND, SC_CLOSE, 0);
    ::PostMessageW(status, WM_CLOSE, 0, 0);

    // Ticked once sequences 1 and 2 are settled: only later ones are saved.
    ASSERT_TRUE(
        WaitUntil([&] { return HeaderCountIn(Narrow(TextOf(label1))) >= 3; }, kWindowTimeout))
        << "the status text never reached the third header";
    EXPECT_TRUE(::IsWindow(status) && ::IsWindowVisible(status))
        << "a close request took the progress window away in the middle of the file";
    // Lands at some point after the third header; just which sequence is the first to be saved
    // depends on timing.
    PostClick(check);
    bool openDialogSeen = false;
    WaitUntil(
        [&] {
            // Once seen, the dialog stays noted even if it is gone in a later round. The zero wait
            // keeps the sampling quick.
            openDialogSeen = openDialogSeen || WaitForOpenDialog(*app, 0ms).has_value();
            // Also stops when the program has ended, so that this failure is reported at once and
            // not after 60 seconds.
            return !::IsWindow(status) || !app->Running();
        },
        60s, 30ms);
    ASSERT_TRUE(app->Running()) << "the program ended during the repair";
    EXPECT_FALSE(openDialogSeen) << "a second Fix started during the repair";

    ExpectBoxAndAnswer(Summary(input, folder.PathOf("long FIXED.mfb"), 17, kBusySequences), kYesNo,
                       IDNO);
    // Clicks that were merely put off until the repair was over would show here, as an Open dialog
    // or as a program that has ended.
    ExpectIdle();
    EXPECT_EQ(CheckState(check), BST_CHECKED);
    EXPECT_EQ(test::ReadBytes(folder.PathOf("long FIXED.mfb")), bytes);
    // The tick is read as the sequences are settled, not once at the start: the first two have no
    // file although the box ended up ticked, and the last one has. Those in between are left out,
    // as timing decides them.
    EXPECT_FALSE(folder.Exists("smf_1.mid"));
    EXPECT_FALSE(folder.Exists("smf_2.mid"));
    EXPECT_TRUE(folder.Exists("smf_" + std::to_string(kBusySequences) + ".mid"));
}

// ---- The end ---------------------------------------------------------------------

TEST_F(SeqwrightTest, CloseEndsTheProgramWithoutAQuestion) {
    PostClick(close);
    // A question box would keep the program running, so this wait would time out and the message
    // would list that box.
    EXPECT_TRUE(app->WaitForExit(kWindowTimeout)) << "still running; windows: " << Windows();
    EXPECT_EQ(app->ExitCode(), 0u);
}

TEST_F(SeqwrightTest, TheCloseBoxEndsTheProgramWithoutAQuestion) {
    ::PostMessageW(main, WM_SYSCOMMAND, SC_CLOSE, 0);
    // SC_CLOSE is what a click on the title bar's close box sends, so this way out has to end just
    // as the Close button does, with exit code 0.
    EXPECT_TRUE(app->WaitForExit(kWindowTimeout)) << "still running; windows: " << Windows();
    EXPECT_EQ(app->ExitCode(), 0u);
}

}  // namespace
}  // namespace seqwright::e2e
