// The inputs of one command: each made absolute, so that its sequence files
// land beside it, and none replaced by the outputs of another.

#include <filesystem>
#include <sstream>

#include <gtest/gtest.h>

#include "ChunkBuilder.h"
#include "CliRun.h"
#include "CliApp.h"
#include "FileSystem.h"
#include "PathParts.h"
#include "TempFolder.h"

#ifdef _WIN32
#include <windows.h>
#endif

namespace seqwright {
namespace {

using test::Bytes;
using test::Cat;

using test::CliRun;
using test::RunCliWith;

bool Has(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

// Back to the folder the test started in, whatever happens.
class CurrentFolder {
  public:
    explicit CurrentFolder(const std::filesystem::path& folder)
        : before_(std::filesystem::current_path()) {
        std::filesystem::current_path(folder);
    }
    ~CurrentFolder() { std::filesystem::current_path(before_); }

  private:
    std::filesystem::path before_;
};

class InputPathsTest : public ::testing::Test {
  protected:
    test::TempFolder folder;
    const Bytes damaged =
        Cat({test::Sequence(17, 1), test::Sequence(16, 2), test::Sequence(17, 3), test::Trailer()});
    const Bytes good = Cat({test::Sequence(17, 9), test::Trailer()});
};

// "a.mfb smf_2.mid": the repair of a.mfb must not write its sequence 2 over
// the later input before that is read, nor over the earlier one after.
TEST_F(InputPathsTest, NoInputIsReplacedByTheOutputOfAnother) {
    for (const bool sequenceFileFirst : {false, true}) {
        SCOPED_TRACE(sequenceFileFirst ? "smf_2.mid a.mfb" : "a.mfb smf_2.mid");
        const std::string a = folder.Write("a.mfb", damaged);
        const std::string named = folder.Write("smf_2.mid", good);
        const CliRun run = RunCliWith(sequenceFileFirst ? std::vector<std::string>{named, a}
                                                        : std::vector<std::string>{a, named});
        EXPECT_EQ(run.status, 1) << run.err;
        EXPECT_TRUE(Has(run.out, "Sequence 2 was not saved as \"" + named +
                                     "\": that file is another input file, which is never "
                                     "written.\nError found in chunk 2; only 16 tracks. Sequence "
                                     "will be deleted from FIXED file.\n"))
            << run.out;
        EXPECT_EQ(test::ReadBytes(named), good);
        EXPECT_EQ(test::ReadBytes(folder.PathOf("smf_2 FIXED.mfb")), good);
        EXPECT_EQ(test::ReadBytes(folder.PathOf("a FIXED.mfb")),
                  Cat({test::Sequence(17, 1), test::Sequence(17, 3), test::Trailer()}));
    }
}

TEST_F(InputPathsTest, RelativePathIsRepairedBesideTheInput) {
    folder.Write("a.mfb", damaged);
    const std::filesystem::path sub = folder.Root() / "sub";
    std::filesystem::create_directory(sub);
    CurrentFolder here(sub);
    const std::string parent = std::string("..") + MFB::kPathSeparator + "a.mfb";
    const CliRun run = RunCliWith({parent});
    EXPECT_EQ(run.status, 1) << run.err;
    EXPECT_TRUE(Has(run.out, parent + " has been converted to ")) << run.out;
    EXPECT_TRUE(folder.Exists("a FIXED.mfb"));
    EXPECT_EQ(test::ReadBytes(folder.PathOf("smf_2.mid")), test::Sequence(16, 2));
    EXPECT_TRUE(std::filesystem::is_empty(sub));
}

#ifdef _WIN32
// "C:a.mfb" names a.mfb in the current folder of drive C:, which is not the
// current folder when another drive is current.
TEST_F(InputPathsTest, DriveRelativePathIsRepairedBesideTheInput) {
    const std::string input = folder.Write("a.mfb", damaged);
    ASSERT_EQ(input.substr(1, 2), ":\\");
    const std::string drive = input.substr(0, 2);
    // A current folder on another drive: Z: is the Unix root under Wine.
    const std::filesystem::path elsewhere =
        std::filesystem::path(L"Z:\\tmp") / folder.Root().filename();
    ASSERT_NE(drive, "Z:") << "the test folder must not be on Z:";
    std::filesystem::create_directory(elsewhere);
    {
        CurrentFolder here(elsewhere);
        // Where Windows keeps each drive's own current folder.
        const std::wstring variable = L"=" + std::wstring(drive.begin(), drive.end());
        const std::wstring inputFolder = folder.Root().wstring();
        ASSERT_TRUE(::SetEnvironmentVariableW(variable.c_str(), inputFolder.c_str()));
        const CliRun run = RunCliWith({drive + "a.mfb"});
        ::SetEnvironmentVariableW(variable.c_str(), nullptr);
        EXPECT_EQ(run.status, 1) << run.err;
        EXPECT_TRUE(Has(run.out, drive + "a.mfb has been converted to ")) << run.out;
    }
    const bool strayed = !std::filesystem::is_empty(elsewhere);
    std::filesystem::remove_all(elsewhere);
    EXPECT_FALSE(strayed) << "outputs were written into the current folder";
    EXPECT_TRUE(folder.Exists("a FIXED.mfb"));
    EXPECT_EQ(test::ReadBytes(folder.PathOf("smf_2.mid")), test::Sequence(16, 2));
}
#endif

}  // namespace
}  // namespace seqwright
