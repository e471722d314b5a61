/*
 * Runs whole commands inside the test process and checks the exit status, the two output streams
 * and the files left behind. The fixture supplies one sound and one damaged image, which the tests
 * write to its folder and pass by path. Across these tests the status is 0 for a sound file or a
 * request for help or version, 1 when a sequence was dropped or the trailer is missing, and 2 for
 * a wrong command line or a file that cannot be read.
 */
#include "CliApp.h"

#include <sstream>

#include <gtest/gtest.h>

#include "ChunkBuilder.h"
#include "CliRun.h"
#include "FileSystem.h"
#include "SeqwrightVersion.h"
#include "TempFolder.h"

#ifdef _WIN32
#include "WindowsConsole.h"
#endif

namespace seqwright {
namespace {

using test::Cat;

using test::CliRun;
using test::RunCliWith;

class CliTest : public ::testing::Test {
  protected:
    test::TempFolder folder;
    const test::Bytes sound = Cat({test::Sequence(17, 1), test::Sequence(17, 2), test::Trailer()});
    // Only the middle sequence is short, with 16 tracks instead of 17, so a correct repair has to
    // keep what stands on both sides of it.
    const test::Bytes damaged =
        Cat({test::Sequence(17, 1), test::Sequence(16, 2), test::Sequence(17, 3), test::Trailer()});
};

TEST_F(CliTest, SoundFileReportsSummaryAndExitsZero) {
    const std::string input = folder.Write("good.mfb", sound);
    const CliRun run = RunCliWith({input});
    EXPECT_EQ(run.status, 0) << run.err;
    // Track Count is 17 although the two sequences hold 34 tracks together: it is not a total over
    // the file.
    EXPECT_EQ(run.out, input + " has been converted to " + folder.PathOf("good FIXED.mfb") +
                           ".\nTrack Count: 17\nHeader Count: 2\n");
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(test::ReadBytes(folder.PathOf("good FIXED.mfb")), sound);
}

TEST_F(CliTest, DroppedSequenceIsNoticedAndExitsOne) {
    const std::string input = folder.Write("bad.mfb", damaged);
    const CliRun run = RunCliWith({input});
    EXPECT_EQ(run.status, 1);
    // The notice comes before the summary on the same stream. Header Count is 3 because the
    // dropped sequence is still counted.
    EXPECT_EQ(
        run.out,
        "Error found in chunk 2; only 16 tracks. Sequence will be deleted from FIXED file but "
        "will be retained as file \"" +
            fs::PathForNotice(folder.PathOf("smf_2.mid")) + "\"\n" + input +
            " has been converted to " + folder.PathOf("bad FIXED.mfb") +
            ".\nTrack Count: 17\nHeader Count: 3\n");
    // The comparison depends on order: "bad FIXED.mfb" stands before "bad.mfb" because a space
    // sorts before a full stop.
    EXPECT_EQ(folder.Names(), (std::vector<std::string>{"bad FIXED.mfb", "bad.mfb", "smf_2.mid"}));
}

TEST_F(CliTest, Create1SeqSavesEverySequence) {
    const std::string input = folder.Write("bad.mfb", damaged);
    // The option adds files for the sound sequences 1 and 3; the status stays 1 because sequence 2
    // is still dropped.
    EXPECT_EQ(RunCliWith({"--create-1-seq", input}).status, 1);
    EXPECT_EQ(folder.Names(), (std::vector<std::string>{"bad FIXED.mfb", "bad.mfb", "smf_1.mid",
                                                        "smf_2.mid", "smf_3.mid"}));
}

TEST_F(CliTest, MissingTrailerExitsOne) {
    // The sequence has its full 17 tracks, so the absent trailer alone accounts for the status.
    EXPECT_EQ(RunCliWith({folder.Write("open.mfb", test::Sequence(17))}).status, 1);
}

TEST_F(CliTest, EachFileGetsAFreshRunAndTheHighestStatusWins) {
    const std::string good = folder.Write("good.mfb", sound);
    const std::string bad = folder.Write("bad.mfb", damaged);
    // The missing file stands in the middle, so the statuses run 0, 2, 1: the result can be
    // neither the first nor the last, and the third file must still be repaired after the failure.
    const CliRun run = RunCliWith({good, folder.PathOf("missing.mfb"), bad});
    EXPECT_EQ(run.status, 2);
    EXPECT_NE(run.out.find("good FIXED.mfb.\nTrack Count: 17\nHeader Count: 2\n"),
              std::string::npos);
    // A count carried over from the first file would give 2 + 3 = 5 headers here.
    EXPECT_NE(run.out.find("bad FIXED.mfb.\nTrack Count: 17\nHeader Count: 3\n"),
              std::string::npos);
    EXPECT_EQ(run.out.find("missing"), std::string::npos);  // never shown as converted
    // Only the start is compared, since the reason after the colon comes from the system and
    // differs between platforms.
    EXPECT_EQ(run.err.rfind(
                  "seqwright-cli: Could not read \"" + folder.PathOf("missing.mfb") + "\": ", 0),
              0u)
        << run.err;
}

TEST_F(CliTest, Usage) {
    struct Case {
        std::vector<std::string> args;
        int status;
        const char* outStarts;
        const char* errStarts;
    };
    // The test never creates a.mfb, yet the message expected is about the two options, so that
    // conflict has to be found before the file is read.
    const Case cases[] = {
        {{}, 2, "", "seqwright-cli: no file given\nUsage: "},
        {{"--bogus"}, 2, "", "seqwright-cli: unknown option \"--bogus\"\nUsage: "},
        {{"--help"}, 0, "Usage: seqwright-cli [OPTIONS] FILE...", ""},
        {{"--json", "--report", "a.mfb"},
         2,
         "",
         "seqwright-cli: --json and --report cannot be used together"},
        {{"--version"}, 0, "seqwright-cli " SEQWRIGHT_VERSION "\n", ""},
        {{"--create-1-seq"}, 2, "", "seqwright-cli: no file given"},
    };
    for (const auto& c : cases) {
        const CliRun run = RunCliWith(c.args);
        EXPECT_EQ(run.status, c.status);
        // Searching backwards from position 0 can match only at the very start, which makes this a
        // prefix test and spares the table the full usage text.
        EXPECT_EQ(run.out.rfind(c.outStarts, 0), 0u) << run.out;
        EXPECT_EQ(run.err.rfind(c.errStarts, 0), 0u) << run.err;
    }
}

TEST_F(CliTest, DoubleDashEndsOptions) {
    const std::string input = folder.Write("-odd.mfb", sound);
    // The "--" must itself be taken neither as an unknown option nor as a file, since either would
    // give status 2.
    EXPECT_EQ(RunCliWith({"--", input}).status, 0);
    EXPECT_TRUE(folder.Exists("-odd FIXED.mfb"));
}

#ifdef _WIN32
TEST(WindowsArguments, ArriveAsUtf8WithBackslashes) {
    wchar_t program[] = L"seqwright-cli.exe";
    wchar_t option[] = L"--create-1-seq";
    wchar_t path[] = L"C:/Songs/\u00dcbungen/a.mfb";
    wchar_t* argv[] = {program, option, path};
    // The program name is left out and forward slashes turn into backslashes. U+00DC becomes the
    // bytes C3 9C; the literal is split after them because the b of "bungen" would otherwise be
    // read as another hex digit.
    EXPECT_EQ(cli::Utf8Arguments(3, argv), (std::vector<std::string>{"--create-1-seq",
                                                                     "C:\\Songs\\\xC3\x9C"
                                                                     "bungen\\a.mfb"}));
}
#endif

}  // namespace
}  // namespace seqwright
