/*
 * Runs whole repairs on files written into a temporary folder and compares everything a run leaves
 * behind: the FIXED file, the files for dropped sequences, the display's events, the observer's
 * lines and the returned result. In these images a sequence of 17 tracks is kept if another chunk
 * follows it, and one with fewer tracks is left out of the FIXED file and saved as smf_N.mid, N
 * being its place in the input. RepairObserved turns a run into a list of lines, so order is
 * tested along with content. RepairFailure makes the checks that failures share and keeps the
 * result for further ones.
 */
#include "RepairRun.h"

#include <filesystem>

#ifndef _WIN32
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>
#endif

#include <gtest/gtest.h>

#include "ChunkBuilder.h"
#include "FileSystem.h"
#include "RecordingDisplay.h"
#include "RecordingObserver.h"
#include "TempFolder.h"

namespace seqwright {
namespace {

using test::Bytes;
using test::Cat;

bool Contains(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

// The header and the track each give a status and a percentage, both followed by their repaint:
// the header leaves the counts at 0 tracks and 1 header, the track makes them 1 and 1. With a
// single track the sequence is dropped, so the notice comes after the question, and the busy state
// ends before the progress window closes. The list is compared whole, so an extra, missing or
// swapped event fails.
TEST(RepairRun, DisplaySeesTheRunInOrder) {
    test::TempFolder folder;
    const std::string input = folder.Write("a.mfb", Cat({test::Sequence(1), test::Trailer()}));
    test::RecordingDisplay display;
    const RepairResult result = RepairFile(input, display);
    ASSERT_TRUE(result.ok) << result.error.text;
    const std::vector<std::string> expected = {"busy on",
                                               "show progress",
                                               "status Ready...",
                                               "percent 0%",
                                               "repaint percent",
                                               "status Track Count: 0\r\nHeader Count: 1",
                                               "repaint status",
                                               "percent 28%",
                                               "repaint percent",
                                               "status Track Count: 1\r\nHeader Count: 1",
                                               "repaint status",
                                               "percent 52%",
                                               "repaint percent",
                                               "asked 1-SEQ",
                                               "notice Error found in chunk 1; only 1 tracks. "
                                               "Sequence will be deleted from FIXED file but "
                                               "will be retained as file \"" +
                                                   fs::PathForNotice(folder.PathOf("smf_1.mid")) +
                                                   "\"",
                                               "busy off",
                                               "close progress"};
    EXPECT_EQ(display.events, expected);
    EXPECT_EQ(result.fixedPath, folder.PathOf("a FIXED.mfb"));
}

// The old FIXED file is read-only and holds 10000 bytes of filler. The run has to get past its
// mode, and since the whole file is compared, even one old byte left after the new end would fail
// the test.
TEST(RepairRun, OlderLongerFixedFileKeepsNothingOfItsOldContent) {
    test::TempFolder folder;
    const Bytes image = Cat({test::Sequence(17), test::Trailer()});
    const std::string input = folder.Write("a.mfb", image);
    folder.Write("a FIXED.mfb", test::Filler(10000));
    std::filesystem::permissions(test::FromUtf8(folder.PathOf("a FIXED.mfb")),
                                 std::filesystem::perms::owner_read);
    test::RecordingDisplay display;
    ASSERT_TRUE(RepairFile(input, display).ok);
    EXPECT_EQ(test::ReadBytes(folder.PathOf("a FIXED.mfb")), image);
}

#ifndef _WIN32
// The two-track sequence is dropped, so the FIXED content differs from the input and a write
// through the link would show in the input's bytes. The mode is checked as well, because clearing
// the read-only state of the old FIXED path through the link would change the input itself.
TEST(RepairRun, FixedPathLinkedToTheInputLeavesTheInputAlone) {
    test::TempFolder folder;
    const Bytes image = Cat({test::Sequence(17), test::Sequence(2), test::Trailer()});
    const std::string input = folder.Write("a.mfb", image);
    std::filesystem::permissions(test::FromUtf8(input), std::filesystem::perms::owner_read);
    std::filesystem::create_symlink(test::FromUtf8(input),
                                    test::FromUtf8(folder.PathOf("a FIXED.mfb")));
    test::RecordingDisplay display;
    ASSERT_TRUE(RepairFile(input, display).ok);
    EXPECT_EQ(test::ReadBytes(input), image);
    EXPECT_EQ(std::filesystem::status(test::FromUtf8(input)).permissions(),
              std::filesystem::perms::owner_read);
    EXPECT_FALSE(std::filesystem::is_symlink(test::FromUtf8(folder.PathOf("a FIXED.mfb"))));
    EXPECT_EQ(test::ReadBytes(folder.PathOf("a FIXED.mfb")),
              Cat({test::Sequence(17), test::Trailer()}));
}
#endif

// Both runs share one display and one folder, so anything carried over from the first run would
// show in the second one's counts, file number or notice.
TEST(RepairRun, TwoRunsInARowStartAfresh) {
    test::TempFolder folder;
    const std::string first = folder.Write("one.mfb", Cat({test::Sequence(17), test::Sequence(17),
                                                           test::Sequence(5), test::Trailer()}));
    // Foreign bytes at offset 0: the scan of the second run starts at offset 1.
    const std::string second =
        folder.Write("two.mfb", Cat({{'x'}, test::Sequence(2), test::Trailer()}));
    test::RecordingDisplay display;
    const RepairResult a = RepairFile(first, display);
    const RepairResult b = RepairFile(second, display);
    ASSERT_TRUE(a.ok && b.ok);
    // The track count is that of the last sequence, not a sum: the first input holds 17, 17 and 5
    // tracks and ends at 5, while its header count covers all three sequences.
    EXPECT_EQ(a.headerCount, 3);
    EXPECT_EQ(a.trackCount, 5);
    EXPECT_EQ(b.headerCount, 1);
    EXPECT_EQ(b.trackCount, 2);
    EXPECT_EQ(display.notices.back(),
              "Error found in chunk 1; only 2 tracks. Sequence will be deleted from FIXED file but "
              "will be retained as file \"" +
                  fs::PathForNotice(folder.PathOf("smf_1.mid")) + "\"");
    // The first run's dropped sequence was its third, so smf_1.mid can only come from the second
    // run, and numbering must have begun again at 1. The foreign byte 'x' belongs to no sequence
    // and is not in the file.
    EXPECT_EQ(test::ReadBytes(folder.PathOf("smf_1.mid")), test::Sequence(2));
}

// Offsets and lengths in the expected lines are built from the sizes of the parts, so they stay
// right if the chunk builders change their sizes.
class RepairObserved : public ::testing::Test {
  protected:
    // The observer lives only for this call, and the lines are taken from it before it goes. The
    // result stays in the fixture for tests that also look at it. A second call with the same name
    // overwrites the input and repairs it afresh in the same folder.
    std::vector<std::string> Outcomes(const std::string& name, const Bytes& image) {
        const std::string input = folder.Write(name, image);
        test::RecordingObserver observer;
        RepairOptions options;
        options.observer = &observer;
        result = RepairFile(input, display, options);
        return observer.Outcomes();
    }
    std::string Size(const Bytes& bytes) const { return std::to_string(bytes.size()); }

    test::TempFolder folder;
    test::RecordingDisplay display;
    RepairResult result;
    const Bytes s1 = test::Sequence(17, 1);
    const Bytes s3 = test::Sequence(17, 3);
};

TEST_F(RepairObserved, EachSequenceAfterItsFilesThenTrailerThenFixed) {
    // Its header claims 17 tracks, only 16 follow.
    Bytes s2 = test::Header(17);
    for (int t = 0; t < 16; ++t) s2 = Cat({s2, test::Track(8, static_cast<std::uint8_t>(t))});
    const Bytes image = Cat({s1, s2, s3, test::Trailer(16)});
    // Each part starts where the ones before it end: the second sequence at the size of s1, the
    // third at s1 plus s2. The trailer claims 16 bytes and 24 are written, since the 8 bytes of
    // its chunk header count too.
    const auto at2 = Size(s1), at3 = Size(Cat({s1, s2})), atTrailer = Size(Cat({s1, s2, s3}));
    EXPECT_EQ(Outcomes("a.mfb", image),
              (std::vector<std::string>{
                  "sequence 1 @0 len " + Size(s1) + " tracks 17 header 17 kept",
                  "written sequence 2 " + folder.PathOf("smf_2.mid"),
                  "sequence 2 @" + at2 + " len " + Size(s2) + " tracks 16 header 17 dropped",
                  "sequence 3 @" + at3 + " len " + Size(s3) + " tracks 17 header 17 kept",
                  "trailer @" + atTrailer + " claims 16 wrote 24",
                  "end trailer " + atTrailer,
                  "written fixed 0 " + folder.PathOf("a FIXED.mfb"),
              }));
}

// Ticking asks for a copy of kept sequences as well, which is what brings the input's own name
// into play. The second sequence has all 17 tracks but is still dropped, because the image ends
// right after it with no trailer. The end of the scan is reported before that sequence's file and
// line.
TEST_F(RepairObserved, SkippedFileAndSequenceWithoutTrailer) {
    // Named like the first sequence file, the input is never written.
    display.ticked = true;
    EXPECT_EQ(Outcomes("smf_1.mid", Cat({s1, s3})),
              (std::vector<std::string>{
                  "skipped sequence 1 " + folder.PathOf("smf_1.mid") +
                      ": it is the input file itself",
                  "sequence 1 @0 len " + Size(s1) + " tracks 17 header 17 kept",
                  "end past-image " + Size(Cat({s1, s3})),
                  "written sequence 2 " + folder.PathOf("smf_2.mid"),
                  "sequence 2 @" + Size(s1) + " len " + Size(s3) +
                      " tracks 17 header 17 dropped no-trailer",
                  "written fixed 0 " + folder.PathOf("smf_1 FIXED.mfb"),
              }));
}

// With a full length field the claim is reported as it stands, 500, though only 8 header bytes and
// 20 of content exist, so 28 are written. In the second case the image ends two bytes into the
// length field: there is no claim to report, and the 6 bytes present are written.
TEST_F(RepairObserved, TrailerCutShortByTheEnd) {
    const auto at = Size(s1);
    const struct {
        Bytes tail;
        std::string heard;
    } cases[] = {
        {test::ChunkWithLength("MPly", 500, test::Filler(20)), "claims 500 wrote 28"},
        {{'M', 'P', 'l', 'y', 0, 0}, "claims none wrote 6"},
    };
    for (const auto& c : cases) {
        const auto outcomes = Outcomes("a.mfb", Cat({s1, c.tail}));
        // Four lines are expected: the kept sequence, the trailer, the end and the FIXED file.
        // Stopping here on any other count keeps the index below within range.
        ASSERT_EQ(outcomes.size(), 4u);
        EXPECT_EQ(outcomes[1], "trailer @" + at + ' ' + c.heard);
    }
}

// A folder at the path of smf_2.mid makes that file impossible to create. A sequence is reported
// only after its files, so the dropped one gets no line. The end is given at the offset where that
// sequence stops, and s3 is never reported.
TEST_F(RepairObserved, StoppedRunClaimsNoFixedFile) {
    std::filesystem::create_directory(test::FromUtf8(folder.PathOf("smf_2.mid")));
    EXPECT_EQ(Outcomes("a.mfb", Cat({s1, test::Sequence(3), s3, test::Trailer()})),
              (std::vector<std::string>{
                  "sequence 1 @0 len " + Size(s1) + " tracks 17 header 17 kept",
                  "end output-failed " + Size(Cat({s1, test::Sequence(3)})),
              }));
    EXPECT_FALSE(result.ok);
}

// Large enough to be mapped, where the kept runs go from the input file to
// the FIXED file in the kernel (or, refused, from the mapping): each run at
// its own offsets, the bytes around them left out.
TEST(RepairRun, LargeInputKeepsItsRunsByteForByte) {
    // Every track is 4099 bytes longer than the one before, so chunk boundaries fall at uneven
    // offsets and a run copied from a wrong offset cannot match by chance of alignment.
    auto sequence = [](int trackCount, std::uint8_t seed) {
        Bytes bytes = test::Header();
        for (int t = 0; t < trackCount; ++t) {
            const Bytes track = test::Track(260000 + 4099 * t, static_cast<std::uint8_t>(seed + t));
            bytes.insert(bytes.end(), track.begin(), track.end());
        }
        return bytes;
    };
    const Bytes first = sequence(17, 1), dropped = sequence(16, 2), third = sequence(17, 3),
                fourth = sequence(17, 4);
    test::TempFolder folder;
    // The filler puts the first sequence at offset 4097, just past a multiple of 4096. The dropped
    // sequence splits the kept data into two runs, the first alone and then the third and fourth
    // with the trailer; the filler at both ends must not reach the FIXED file.
    const std::string input = folder.Write(
        "big.mfb",
        Cat({test::Filler(4097), first, dropped, third, fourth, test::Trailer(), test::Filler(9)}));
    test::RecordingDisplay display;
    const RepairResult result = RepairFile(input, display);
    ASSERT_TRUE(result.ok) << result.error.text;
    EXPECT_TRUE(test::ReadBytes(folder.PathOf("big FIXED.mfb")) ==
                Cat({first, third, fourth, test::Trailer()}));
    EXPECT_TRUE(test::ReadBytes(folder.PathOf("smf_2.mid")) == dropped);
}

class RepairFailure : public ::testing::Test {
  protected:
    // Every failure: reported with its code and in words naming the file,
    // nothing shown as progress, and the input left as it was.
    void ExpectFailure(const std::string& input, ErrorCode code, const std::string& mentions) {
        // The error_code overload keeps a missing or overlong path from throwing here. Only
        // regular files are read beforehand, as reading a FIFO would block and reading /dev/zero
        // would never end.
        std::error_code error;
        const auto before = std::filesystem::is_regular_file(test::FromUtf8(input), error)
                                ? test::ReadBytes(input)
                                : Bytes{};
        result = RepairFile(input, display);
        EXPECT_FALSE(result.ok);
        // Comparing the words rather than the enum values makes a failed check print readable
        // names.
        EXPECT_EQ(ErrorCodeWord(result.error.code), ErrorCodeWord(code));
        EXPECT_TRUE(Contains(result.error.text, mentions)) << result.error.text;
        if (!before.empty()) {
            EXPECT_EQ(test::ReadBytes(input), before);
        }
    }

    test::TempFolder folder;
    test::RecordingDisplay display;
    RepairResult result;
};

// The older FIXED file must survive, so the input has to prove readable before anything at the
// output path is removed.
TEST_F(RepairFailure, MissingInputTouchesNoFile) {
    folder.Write("gone FIXED.mfb", test::Filler(10));
    ExpectFailure(folder.PathOf("gone.mfb"), ErrorCode::ReadFailed,
                  "Could not read \"" + folder.PathOf("gone.mfb") + "\": ");
    EXPECT_EQ(test::ReadBytes(folder.PathOf("gone FIXED.mfb")), test::Filler(10));
    EXPECT_TRUE(display.events.empty());
    EXPECT_NE(result.error.systemError, 0);  // the system's own number is kept
}

TEST_F(RepairFailure, FolderAsInput) {
    std::filesystem::create_directory(test::FromUtf8(folder.PathOf("dir.mfb")));
    ExpectFailure(folder.PathOf("dir.mfb"), ErrorCode::NotOrdinaryFile, "folder");
}

// Refused at once, before anything is read: a read from any of them could
// wait for good (a FIFO without a writer, a serial line) or never end.
TEST_F(RepairFailure, NoOrdinaryFileIsReadAndNoneWaits) {
#ifdef _WIN32
    // Device names answer in any folder and with any extension.
    const std::vector<std::string> inputs = {folder.PathOf("NUL.mfb"), folder.PathOf("AUX.mfb"),
                                             folder.PathOf("COM1.mfb")};
#else
    const std::string fifo = folder.PathOf("fifo.mfb");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const std::string socketPath = folder.PathOf("socket.mfb");
    const int listener = ::socket(AF_UNIX, SOCK_STREAM, 0);
    // Zero filling supplies the terminator that the copy below does not write, and the strict size
    // check leaves room for it. Binding is what creates the socket's entry in the folder.
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    ASSERT_LT(socketPath.size(), sizeof address.sun_path);
    socketPath.copy(address.sun_path, socketPath.size());
    ASSERT_EQ(::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    const std::vector<std::string> inputs = {fifo, socketPath, "/dev/null", "/dev/zero"};
    // A blocked open or read ends the test instead of hanging it.
    ::alarm(30);
#endif
    for (const auto& input : inputs) {
        SCOPED_TRACE(input);
        ExpectFailure(input, ErrorCode::NotOrdinaryFile,
                      "Could not read \"" + input + "\": it is not an ordinary file.");
        EXPECT_TRUE(display.events.empty());
    }
#ifndef _WIN32
    ::alarm(0);
    ::close(listener);
#endif
    EXPECT_FALSE(folder.Exists("fifo FIXED.mfb"));
}

// A single name of 5004 characters is beyond what common file systems accept, so the failure comes
// from the system and is reported as a read error.
TEST_F(RepairFailure, PathTooLongForThePlatform) {
    const std::string input = folder.PathOf(std::string(5000, 'a') + ".mfb");
    ExpectFailure(input, ErrorCode::ReadFailed, "Could not read \"" + input + "\": ");
    EXPECT_TRUE(display.events.empty());
}

TEST_F(RepairFailure, EmptyInput) {
    ExpectFailure(folder.Write("empty.mfb", {}), ErrorCode::EmptyInput, "is empty");
    EXPECT_FALSE(folder.Exists("empty FIXED.mfb"));
}

TEST_F(RepairFailure, InputOfTwoGibibytes) {
    // The file must exist before it can be resized. The size, 2147483648 bytes, is one more than a
    // signed 32-bit integer holds. RepairFile is called directly because ExpectFailure would read
    // the whole file into memory before and after the run.
    const std::string input = folder.PathOf("huge.mfb");
    test::WriteBytes(input, {});
    std::filesystem::resize_file(test::FromUtf8(input), std::uintmax_t{1} << 31);  // sparse
    result = RepairFile(input, display);
    EXPECT_FALSE(result.ok);
    EXPECT_EQ(result.error.code, ErrorCode::TooLarge);
    EXPECT_TRUE(Contains(result.error.text, "2 GiB")) << result.error.text;
    EXPECT_FALSE(folder.Exists("huge FIXED.mfb"));
}

// Unlike a read-only file or a link, a folder at the FIXED path is not cleared away. The failure
// comes before the display hears anything.
TEST_F(RepairFailure, FixedFileCannotBeCreated) {
    std::filesystem::create_directory(test::FromUtf8(folder.PathOf("a FIXED.mfb")));
    ExpectFailure(folder.Write("a.mfb", Cat({test::Sequence(17), test::Trailer()})),
                  ErrorCode::OutputFailed, "Could not create the FIXED file \"" + folder.PathOf("a FIXED.mfb") + "\": ");
    EXPECT_TRUE(display.events.empty());
}

// Here the run fails midway, after progress was shown, so the window must still be closed as the
// last event. No notice may appear, since the usual one would promise a file that was not saved.
TEST_F(RepairFailure, SequenceFileCannotBeWrittenStopsTheRun) {
    std::filesystem::create_directory(test::FromUtf8(folder.PathOf("smf_2.mid")));
    ExpectFailure(folder.Write("a.mfb", Cat({test::Sequence(17), test::Sequence(3),
                                             test::Sequence(17), test::Trailer()})),
                  ErrorCode::OutputFailed, "Could not create the sequence file \"" + folder.PathOf("smf_2.mid") + "\": ");
    EXPECT_FALSE(folder.Exists("a FIXED.mfb"));  // half a FIXED file could pass for a repaired one
    EXPECT_TRUE(display.notices.empty());
    EXPECT_EQ(display.events.back(), "close progress");
}

}  // namespace
}  // namespace seqwright
