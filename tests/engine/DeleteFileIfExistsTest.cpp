/*
 * Runs MFB::DeleteFileIfExists against a temporary folder and judges it by the names left there
 * afterwards, since the call itself is checked for no result.
 */
#include <filesystem>

#include <gtest/gtest.h>

#include "DeleteFileIfExists.h"
#include "TempFolder.h"

namespace seqwright {
namespace {

namespace stdfs = std::filesystem;

TEST(DeleteFileIfExists, DeletesOrdinaryFilesReadOnlyIncluded) {
    test::TempFolder folder;
    const std::string plain = folder.Write("plain.mfb", {1, 2, 3});
    const std::string readOnly = folder.Write("ro.mfb", {1});
    // Windows refuses to delete a read-only file until that attribute is cleared.
    stdfs::permissions(test::FromUtf8(readOnly), stdfs::perms::owner_read);
    MFB::DeleteFileIfExists(plain);
    MFB::DeleteFileIfExists(readOnly);
    EXPECT_TRUE(folder.Names().empty());
}

TEST(DeleteFileIfExists, PassesOverWhatIsNoOrdinaryFile) {
    test::TempFolder folder;
    // An empty folder, which std::filesystem::remove would delete, so its survival proves the
    // check.
    stdfs::create_directory(test::FromUtf8(folder.PathOf("dir.mfb")));
    MFB::DeleteFileIfExists(folder.PathOf("dir.mfb"));
    MFB::DeleteFileIfExists(folder.PathOf("missing.mfb"));
    MFB::DeleteFileIfExists("");
    EXPECT_EQ(folder.Names(), (std::vector<std::string>{"dir.mfb"}));
}

}  // namespace
}  // namespace seqwright
