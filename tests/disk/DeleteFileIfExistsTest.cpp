/*
 * Checks on real files in a temporary folder that deletion removes ordinary files, passes over
 * everything else without failing, and leaves a file's other hard links untouched, both when
 * called directly and within a whole repair.
 */
#include <filesystem>

#include <gtest/gtest.h>

#include "ChunkBuilder.h"
#include "DeleteFileIfExists.h"
#include "RecordingDisplay.h"
#include "RepairRun.h"
#include "TempFolder.h"

namespace seqwright {
namespace {

namespace stdfs = std::filesystem;

TEST(DeleteFileIfExists, DeletesOrdinaryFilesReadOnlyIncluded) {
    test::TempFolder folder;
    const std::string plain = folder.Write("plain.mfb", {1, 2, 3});
    const std::string readOnly = folder.Write("ro.mfb", {1});
    // Without write permission the file is read-only, a state in which Windows can refuse a plain
    // delete.
    stdfs::permissions(test::FromUtf8(readOnly), stdfs::perms::owner_read);
    MFB::DeleteFileIfExists(plain);
    MFB::DeleteFileIfExists(readOnly);
    EXPECT_TRUE(folder.Names().empty());
}

TEST(DeleteFileIfExists, PassesOverWhatIsNoOrdinaryFile) {
    test::TempFolder folder;
    // Left empty on purpose: std::filesystem::remove would delete an empty directory, so its
    // survival shows that the kind of file is checked.
    stdfs::create_directory(test::FromUtf8(folder.PathOf("dir.mfb")));
    MFB::DeleteFileIfExists(folder.PathOf("dir.mfb"));
    MFB::DeleteFileIfExists(folder.PathOf("missing.mfb"));
    MFB::DeleteFileIfExists("");
    EXPECT_EQ(folder.Names(), (std::vector<std::string>{"dir.mfb"}));
}

// Attributes and modes belong to the file, so to every name of it: removing
// one name leaves the other's as they were, and the repair that clears an
// older FIXED file so does too.
TEST(DeleteFileIfExists, AnotherNameOfTheFileKeepsItsMode) {
    test::TempFolder folder;
    const std::string archive = folder.Write("archive.txt", {1, 2, 3});
    stdfs::permissions(test::FromUtf8(archive), stdfs::perms::owner_read);
    // Asks the disk anew at each call, through the name that stays.
    const auto readOnly = [&] {
        return (stdfs::status(test::FromUtf8(archive)).permissions() & stdfs::perms::owner_write) ==
               stdfs::perms::none;
    };
    stdfs::create_hard_link(test::FromUtf8(archive), test::FromUtf8(folder.PathOf("x.mfb")));
    MFB::DeleteFileIfExists(folder.PathOf("x.mfb"));
    EXPECT_EQ(folder.Names(), std::vector<std::string>{"archive.txt"});
    EXPECT_TRUE(readOnly());

    const std::string input =
        folder.Write("s.mfb", test::Cat({test::Sequence(17), test::Trailer()}));
    // The repair of s.mfb writes to this name, so it meets a read-only older output that shares
    // its data with the archive.
    stdfs::create_hard_link(test::FromUtf8(archive), test::FromUtf8(folder.PathOf("s FIXED.mfb")));
    test::RecordingDisplay display;
    ASSERT_TRUE(RepairFile(input, display).ok);
    EXPECT_TRUE(readOnly());
    EXPECT_EQ(test::ReadBytes(archive), (test::Bytes{1, 2, 3}));
    // The link made the count 2; back at 1, the FIXED name now belongs to a new file, not to the
    // archive overwritten in place.
    EXPECT_EQ(stdfs::hard_link_count(test::FromUtf8(archive)), 1u);
}

}  // namespace
}  // namespace seqwright
