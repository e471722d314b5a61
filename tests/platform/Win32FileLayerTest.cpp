// What only Windows can show: attributes, sharing, and names outside the
// ANSI code page.

#include <windows.h>

#include <filesystem>

#include <gtest/gtest.h>

#include "ChunkBuilder.h"
#include "FileSystem.h"
#include "DeleteFileIfExists.h"
#include "RecordingDisplay.h"
#include "RepairRun.h"
#include "TempFolder.h"
#include "WinText.h"

namespace seqwright {
namespace {

using test::Cat;

// A path that can't be read gives INVALID_FILE_ATTRIBUTES, which has all bits set, so a test of
// one bit alone would pass for a missing file.
DWORD Attributes(const std::string& path) { return ::GetFileAttributesW(win::Widen(path).c_str()); }

// Replaces the whole attribute set instead of adding to it. A failed assertion here returns from
// this helper only, and the calling test goes on.
void SetAttributes(const std::string& path, DWORD attributes) {
    ASSERT_TRUE(::SetFileAttributesW(win::Widen(path).c_str(), attributes));
}

// Held open without sharing, as another program might hold it.
class ExclusiveHandle {
  public:
    // The share mode is 0, so until the handle closes, opening the file again to read, write or
    // delete it fails with a sharing violation.
    explicit ExclusiveHandle(const std::string& path)
        : handle_(::CreateFileW(win::Widen(path).c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING,
                                FILE_ATTRIBUTE_NORMAL, nullptr)) {
        // EXPECT, as ASSERT returns from its function and cannot be used in a constructor.
        EXPECT_NE(handle_, INVALID_HANDLE_VALUE);
    }
    // The end of the scope frees the file, so tests that look at its content afterwards keep the
    // holder in an inner block.
    ~ExclusiveHandle() { ::CloseHandle(handle_); }

  private:
    HANDLE handle_;
};

TEST(Win32DeleteFileIfExists, DeletesReadOnlyLeavesHiddenSystemAndFolders) {
    test::TempFolder folder;
    const std::string readOnly = folder.Write("ro.mfb", {1});
    const std::string hidden = folder.Write("hidden.mfb", {2});
    const std::string system = folder.Write("system.mfb", {3});
    SetAttributes(readOnly, FILE_ATTRIBUTE_READONLY);
    // Read-only comes on top of hidden, so that clearing it by mistake would show in the
    // comparison below.
    SetAttributes(hidden, FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_READONLY);
    SetAttributes(system, FILE_ATTRIBUTE_SYSTEM);
    ASSERT_TRUE(::CreateDirectoryW(win::Widen(folder.PathOf("dir.mfb")).c_str(), nullptr));
    const DWORD hiddenBefore = Attributes(hidden), systemBefore = Attributes(system);

    // The folder and the missing name must simply be passed over; neither may stop the loop or
    // change the folder.
    for (const char* name : {"ro.mfb", "hidden.mfb", "system.mfb", "dir.mfb", "missing.mfb"}) {
        MFB::DeleteFileIfExists(folder.PathOf(name));
    }
    EXPECT_EQ(folder.Names(), (std::vector<std::string>{"dir.mfb", "hidden.mfb", "system.mfb"}));
    // Untouched, attributes included: the existence test does not see them.
    EXPECT_EQ(Attributes(hidden), hiddenBefore);
    EXPECT_EQ(Attributes(system), systemBefore);
    EXPECT_TRUE(hiddenBefore & FILE_ATTRIBUTE_HIDDEN);
}

TEST(Win32DeleteFileIfExists, FileInUseStaysWithArchiveAttributeAlone) {
    test::TempFolder folder;
    const std::string busy = folder.Write("busy.mfb", {1, 2});
    // Read-only, so the call has an attribute to clear before it can try the deletion, which the
    // holder then blocks.
    SetAttributes(busy, FILE_ATTRIBUTE_READONLY);
    {
        ExclusiveHandle holder(busy);
        MFB::DeleteFileIfExists(busy);
        EXPECT_TRUE(folder.Exists("busy.mfb"));
    }
    // The deletion failed, yet read-only is gone: the attributes are reset before the attempt and
    // are not put back.
    EXPECT_EQ(Attributes(busy), DWORD{FILE_ATTRIBUTE_ARCHIVE});
}

TEST(Win32Repair, FixedFileHeldOpenIsReportedAndInputKept) {
    test::TempFolder folder;
    const test::Bytes image = Cat({test::Sequence(17), test::Trailer()});
    const std::string input = folder.Write("a.mfb", image);
    // An older FIXED file with content of its own, so the test can tell that the failed run left
    // it unchanged.
    const std::string fixed = folder.Write("a FIXED.mfb", test::Filler(50));
    test::RecordingDisplay display;
    RepairResult result;
    {
        // The holder must be gone before the checks, since ReadBytes could not open the file while
        // it is held.
        ExclusiveHandle holder(fixed);
        result = RepairFile(input, display);
    }
    EXPECT_FALSE(result.ok);
    // rfind with position 0 matches only at the start. The text after the colon is left open,
    // because the system's wording depends on the Windows language.
    EXPECT_EQ(result.error.text.rfind("Could not create the FIXED file \"" + fixed + "\": ", 0), 0u)
        << result.error.text;
    EXPECT_EQ(test::ReadBytes(input), image);
    EXPECT_EQ(test::ReadBytes(fixed), test::Filler(50));
    EXPECT_TRUE(display.events.empty());
}

TEST(Win32Repair, InputLockedByAnotherProgramIsReported) {
    test::TempFolder folder;
    const std::string input =
        folder.Write("locked.mfb", Cat({test::Sequence(17), test::Trailer()}));
    // Held to the end of the test, so the input is not read back here.
    ExclusiveHandle holder(input);
    test::RecordingDisplay display;
    const RepairResult result = RepairFile(input, display);
    EXPECT_FALSE(result.ok);
    EXPECT_EQ(result.error.text.rfind("Could not read \"" + input + "\": ", 0), 0u) << result.error.text;
    EXPECT_FALSE(folder.Exists("locked FIXED.mfb"));
}

TEST(Win32Repair, InputTooLargeForThisProgramsMemoryIsReported) {
    // Just under 2 GiB, sparse: more than a 32-bit program can hold in one piece.
    test::TempFolder folder;
    const std::string input = folder.PathOf("huge.mfb");
    // resize_file needs a file that exists, so an empty one is written first.
    test::WriteBytes(input, {});
    // 0x7F000000 is 2,130,706,432 bytes, 16 MiB short of 2 GiB.
    std::filesystem::resize_file(test::FromUtf8(input), 0x7F000000u);
    test::RecordingDisplay display;
    const RepairResult result = RepairFile(input, display);
    EXPECT_FALSE(result.ok);
    EXPECT_EQ(result.error.text, "Could not read \"" + input + "\": there is not enough memory to load it.");
    EXPECT_FALSE(folder.Exists("huge FIXED.mfb"));
    EXPECT_TRUE(display.events.empty());
}

TEST(Win32Repair, NamesOutsideTheAnsiCodePage) {
    test::TempFolder root;
    // The literal is split because a hex escape takes in every hex digit after it: "\x9C" directly
    // before "b" would be read as one escape, \x9Cb. The same goes for "\x91" before "and" below.
    const std::string folderName =
        "\xC3\x9C"
        "bungen";  // Übungen
    const std::string fileName =
        "\xC3\x91"
        "and\xC3\xBA \xE6\x97\xA5\xE6\x9C\xAC.mfb";  // Ñandú 日本.mfb
    ASSERT_TRUE(::CreateDirectoryW(win::Widen(root.PathOf(folderName)).c_str(), nullptr));
    const std::string folder = root.PathOf(folderName) + "\\";
    // The two sequences differ in track count: the one with 17 stays in the FIXED file, the one
    // with 16 is left out of it and goes to smf_2.mid.
    const test::Bytes s1 = test::Sequence(17, 1), s2 = test::Sequence(16, 2);
    const std::string input = folder + fileName;
    test::WriteBytes(input, Cat({s1, s2, test::Trailer()}));

    test::RecordingDisplay display;
    const RepairResult result = RepairFile(input, display);
    ASSERT_TRUE(result.ok) << result.error.text;
    EXPECT_EQ(result.fixedPath, folder +
                                    "\xC3\x91"
                                    "and\xC3\xBA \xE6\x97\xA5\xE6\x9C\xAC FIXED.mfb");
    EXPECT_EQ(test::ReadBytes(result.fixedPath), Cat({s1, test::Trailer()}));
    EXPECT_EQ(test::ReadBytes(folder + "smf_2.mid"), s2);
    // One notice, for the sequence left out. In it the folder's first letter changes from C3 9C to
    // C3 BC, its lower-case form in UTF-8.
    ASSERT_EQ(display.notices.size(), 1u);
    // The notice shows the path lower-cased, letters beyond ASCII included.
    EXPECT_NE(display.notices[0].find("\\\xC3\xBC"
                                      "bungen\\smf_2.mid\""),
              std::string::npos)
        << display.notices[0];
}

}  // namespace
}  // namespace seqwright
