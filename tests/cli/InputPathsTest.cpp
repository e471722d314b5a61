// The inputs of one command: each made absolute, so that its sequence files
// land beside it, and none replaced by the outputs of another.

#include <filesystem>
#include <optional>
#include <sstream>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "AbsolutePath.h"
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
        // Named as a MIDI file, it is repaired as one: never as an All Sequence file.
        EXPECT_FALSE(std::filesystem::exists(folder.PathOf("smf_2 FIXED.mfb")));
        EXPECT_EQ(test::ReadBytes(folder.PathOf("a FIXED.mfb")),
                  Cat({test::Sequence(17, 1), test::Sequence(17, 3), test::Trailer()}));
    }
}

// Within one command no output replaces what the command wrote for an
// earlier input: a later sequence file of that name is skipped with a
// notice, a later FIXED file of that name stops that file's repair.
TEST_F(InputPathsTest, OutputsOfAnEarlierInputAreNeverReplaced) {
    const Bytes a = Cat({test::Sequence(17, 1), test::Sequence(3, 2), test::Trailer()});
    const Bytes b = Cat({test::Sequence(17, 3), test::Sequence(5, 4), test::Trailer()});
    const struct {
        const char* first;
        const char* second;
        int status;
        const char* fixedName;
    } cases[] = {
        {"a.mfb", "b.mfb", 1, "b FIXED.mfb"},
        {"take.mfb", "take.bak", 2, "take FIXED.mfb"},
        {"bank.mfb", "bank.MFB", 2, "bank FIXED.mfb"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.first) + " " + c.second);
        test::TempFolder batch;
        const std::string first = batch.Write(c.first, a);
        // Where case names no other file, "bank.MFB" is "bank.mfb" again:
        // the same file twice (below).
        if (batch.Exists(c.second)) continue;
        const std::string second = batch.Write(c.second, b);
        const CliRun run = RunCliWith({first, second});
        EXPECT_EQ(run.status, c.status) << run.err;
        EXPECT_EQ(test::ReadBytes(batch.PathOf("smf_2.mid")), test::Sequence(3, 2));
        const std::string earlier = "an output this command wrote for \"" + first + '"';
        if (c.status == 1) {
            EXPECT_TRUE(Has(run.out, "Sequence 2 was not saved as \"" + batch.PathOf("smf_2.mid") +
                                         "\": that file is " + earlier +
                                         ", which it does not replace.\nError found in chunk 2; "
                                         "only 5 tracks. Sequence will be deleted from FIXED "
                                         "file.\n"))
                << run.out;
        } else {
            EXPECT_EQ(run.err, "seqwright-cli: The FIXED file \"" + batch.PathOf(c.fixedName) +
                                   "\" is " + earlier + "; nothing was written.\n");
        }
        EXPECT_EQ(test::ReadBytes(batch.PathOf(c.fixedName)),
                  c.status == 1 ? Cat({test::Sequence(17, 3), test::Trailer()})
                                : Cat({test::Sequence(17, 1), test::Trailer()}));
    }
}

std::size_t Count(const std::string& text, const std::string& part) {
    std::size_t count = 0;
    for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
    return count;
}

// The same file given again, under any name, is repaired again as if alone:
// its outputs replace those of its own earlier repair, never another
// input's, and its status is that of its repair.
TEST_F(InputPathsTest, TheSameFileGivenAgainIsRepairedAgainAsIfAlone) {
    const Bytes a = Cat({test::Sequence(17, 1), test::Sequence(3, 2), test::Trailer()});
    const Bytes aKept = Cat({test::Sequence(17, 1), test::Trailer()});
    const Bytes b = Cat({test::Sequence(17, 3), test::Sequence(5, 4), test::Trailer()});

    // Twice by the same name, and a sound file twice: every line of the
    // repair alone, again.
    for (const Bytes& image : {a, good}) {
        test::TempFolder batch;
        const std::string input = batch.Write("a.mfb", image);
        const CliRun alone = RunCliWith({input});
        const CliRun twice = RunCliWith({input, input});
        EXPECT_EQ(twice.status, alone.status) << twice.err;
        EXPECT_EQ(twice.out, alone.out + alone.out);
        EXPECT_EQ(twice.err, "");
        EXPECT_EQ(test::ReadBytes(batch.PathOf("a FIXED.mfb")), image == a ? aKept : image);
    }
    {
        // By a second name in the same folder (a hard link): its own FIXED
        // file, and the sequence file of the first name replaced.
        test::TempFolder batch;
        const std::string input = batch.Write("a.mfb", a);
        const std::string link = batch.PathOf("link.mfb");
        std::filesystem::create_hard_link(test::FromUtf8(input), test::FromUtf8(link));
        const CliRun run = RunCliWith({"--json", input, link});
        EXPECT_EQ(run.status, 1) << run.err;
        EXPECT_EQ(Count(run.out, "\"exit_status\":1"), 2u) << run.out;
        EXPECT_FALSE(Has(run.out, "was not saved")) << run.out;
        EXPECT_EQ(test::ReadBytes(batch.PathOf("a FIXED.mfb")), aKept);
        EXPECT_EQ(test::ReadBytes(batch.PathOf("link FIXED.mfb")), aKept);
        EXPECT_EQ(test::ReadBytes(batch.PathOf("smf_2.mid")), test::Sequence(3, 2));
    }
    {
        // After another input: what that one wrote stays its own, each time.
        test::TempFolder batch;
        const std::string first = batch.Write("b.mfb", b);
        const std::string input = batch.Write("a.mfb", a);
        const CliRun run = RunCliWith({first, input, input});
        EXPECT_EQ(run.status, 1) << run.err;
        const std::string skipped = "Sequence 2 was not saved as \"" + batch.PathOf("smf_2.mid") +
                                    "\": that file is an output this command wrote for \"" + first +
                                    "\", which it does not replace.\n";
        EXPECT_EQ(Count(run.out, skipped + "Error found in chunk 2; only 3 tracks."), 2u)
            << run.out;
        EXPECT_EQ(test::ReadBytes(batch.PathOf("smf_2.mid")), test::Sequence(5, 4));
        EXPECT_EQ(test::ReadBytes(batch.PathOf("a FIXED.mfb")), aKept);
    }
#ifdef _WIN32
    {
        // Where case names no other file, another spelling is the same file.
        test::TempFolder batch;
        const std::string input = batch.Write("bank.mfb", a);
        const CliRun run = RunCliWith({input, batch.PathOf("bank.MFB")});
        EXPECT_EQ(run.status, 1) << run.err;
        EXPECT_EQ(run.err, "");
        EXPECT_EQ(test::ReadBytes(batch.PathOf("bank FIXED.mfb")), aKept);
    }
#endif
}

// Worked on by the absolute path, shown as given: the folder part as typed
// in every notice, summary, failure and JSON line.
TEST_F(InputPathsTest, RelativePathIsRepairedBesideTheInputAndShownAsGiven) {
    folder.Write("a.mfb", damaged);
    const std::filesystem::path sub = folder.Root() / "sub";
    std::filesystem::create_directory(sub);
    CurrentFolder here(sub);
    const std::string up = std::string("..") + MFB::kPathSeparator;
    const CliRun run = RunCliWith({up + "a.mfb"});
    EXPECT_EQ(run.status, 1) << run.err;
    EXPECT_EQ(run.out,
              "Error found in chunk 2; only 16 tracks. Sequence will be deleted from "
              "FIXED file but will be retained as file \"" +
                  up + "smf_2.mid\"\n" + up + "a.mfb has been converted to " + up +
                  "a FIXED.mfb.\nTrack Count: 17\nHeader Count: 3\n");
    EXPECT_TRUE(folder.Exists("a FIXED.mfb"));
    EXPECT_EQ(test::ReadBytes(folder.PathOf("smf_2.mid")), test::Sequence(16, 2));
    EXPECT_TRUE(std::filesystem::is_empty(sub));

    const CliRun json = RunCliWith({"--json", "--playable", up + "a.mfb", up + "missing.mfb"});
    std::istringstream lines(json.out);
    std::string line;
    std::getline(lines, line);
    const auto repaired = nlohmann::json::parse(line);
    EXPECT_EQ(repaired["fixed"], up + "a FIXED.mfb");
    EXPECT_EQ(repaired["sequences"][1]["files"],
              nlohmann::json::array({up + "smf_2.mid", up + "smf_2 playable.mid"}));
    std::getline(lines, line);
    const std::string missing = nlohmann::json::parse(line)["failure"];
    EXPECT_EQ(missing.rfind("Could not read \"" + up + "missing.mfb\": ", 0), 0u) << missing;
}

TEST(TypedFolder, IsTheFolderPartAsTyped) {
    const std::string up = std::string("..") + MFB::kPathSeparator;
#ifdef _WIN32
    const std::string root = "C:\\music\\";
#else
    const std::string root = "/music/";
#endif
    const struct {
        std::string typed;
        std::string absolute;
        std::optional<std::string> folder;
    } cases[] = {
        {"song.mfb", root + "song.mfb", ""},
        {up + "song.mfb", root + "song.mfb", up},
        {root + "song.mfb", root + "song.mfb", root},
        {"song.mfb", root + "other.mfb", std::nullopt},
#ifdef _WIN32
        {"Z:song.mfb", "Z:\\tmp\\song.mfb", "Z:"},
        {"sub/song.mfb", "C:\\here\\sub\\song.mfb", "sub/"},
        {"sub\\song.mfb", "C:\\here\\sub\\song.mfb", "sub\\"},
#endif
    };
    for (const auto& c : cases)
        EXPECT_EQ(cli::TypedFolder(c.typed, c.absolute), c.folder) << c.typed;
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
