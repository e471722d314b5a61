// What the triage makes of each sequence, seen in the files it writes and
// the notices it raises.

#include "SequenceTriage.h"

#include <gtest/gtest.h>

#include "ChunkBuilder.h"
#include "FileSystem.h"
#include "RecordingDisplay.h"
#include "RepairRun.h"
#include "TempFolder.h"

namespace seqwright {
namespace {

using test::Bytes;
using test::Cat;

// Builds images out of sequences, filler and a trailer, runs the repair on them and compares the
// outputs byte for byte and the notices word for word. Repair() writes the image as song.mfb, and
// Fixed() and SequenceFile() read what the run left beside it, so they mean something only after a
// run. A closed sequence of exactly seventeen tracks belongs in the FIXED file; others are
// expected in an smf file with a notice. Folder and display last for the whole test, so a second
// run in one test finds the files and notices of the first.
class SequenceTriageTest : public ::testing::Test {
  protected:
    // Uses the same input name on every call, so a second call replaces the image and its FIXED
    // file is again the one Fixed() reads.
    RepairResult Repair(const Bytes& image) {
        input = folder.Write("song.mfb", image);
        return RepairFile(input, display);
    }
    Bytes Fixed() const { return test::ReadBytes(folder.PathOf("song FIXED.mfb")); }
    Bytes SequenceFile(int n) const {
        return test::ReadBytes(folder.PathOf("smf_" + std::to_string(n) + ".mid"));
    }
    std::string HeaderlessNotice() const { return HeaderlessNoticeIn(folder); }
    // Static and given the folder, so that tests which make a folder of their own for each case
    // can build the same text.
    static std::string HeaderlessNoticeIn(const test::TempFolder& in) {
        return "Error found in chunk 0; no header chunk. Sequence will be deleted from FIXED "
               "file but will be retained as file \"" +
               fs::PathForNotice(in.PathOf("smf_0.mid")) + "\"";
    }
    std::string DroppedNotice(int chunk, int tracks, int file) const {
        return DroppedNoticeIn(folder, chunk, tracks, file);
    }
    // Chunk and file number are separate because they can differ: tracks closed by a trailer
    // before any header are reported as chunk 0 but saved as smf_1.mid.
    static std::string DroppedNoticeIn(const test::TempFolder& in, int chunk, int tracks,
                                       int file) {
        return "Error found in chunk " + std::to_string(chunk) + "; only " +
               std::to_string(tracks) +
               " tracks. Sequence will be deleted from FIXED file but will be retained as file \"" +
               fs::PathForNotice(in.PathOf("smf_" + std::to_string(file) + ".mid")) + "\"";
    }

    test::TempFolder folder;
    test::RecordingDisplay display;
    std::string input;
    // Each sequence gets a different second argument, so that a comparison can tell s1 from s3
    // although both have 17 tracks.
    const Bytes s1 = test::Sequence(17, 1);
    const Bytes s2 = test::Sequence(16, 2);
    const Bytes s3 = test::Sequence(17, 3);
    const Bytes trailer = test::Trailer(20);
};

TEST_F(SequenceTriageTest, SoundFileComesBackIdentical) {
    const Bytes image = Cat({s1, s3, trailer});
    const RepairResult result = Repair(image);
    ASSERT_TRUE(result.ok) << result.error.text;
    EXPECT_EQ(Fixed(), image);
    EXPECT_TRUE(display.notices.empty());
    // The full listing also proves that no smf file was written for a sequence that was kept.
    EXPECT_EQ(folder.Names(), (std::vector<std::string>{"song FIXED.mfb", "song.mfb"}));
    EXPECT_EQ(result.headerCount, 2);
    // Two sequences of 17 tracks give 17, not 34: the count starts again at each header and ends
    // as that of the last sequence.
    EXPECT_EQ(result.trackCount, 17);
    EXPECT_EQ(result.droppedCount, 0);
}

TEST_F(SequenceTriageTest, SequenceWithoutSeventeenTracksIsDroppedAndSaved) {
    const RepairResult result = Repair(Cat({s1, s2, s3, trailer}));
    ASSERT_TRUE(result.ok) << result.error.text;
    EXPECT_EQ(Fixed(), Cat({s1, s3, trailer}));
    EXPECT_EQ(SequenceFile(2), s2);
    // Sequences 1 and 3 are kept and the box is not ticked, so only number 2 gets a file. The
    // numbers follow the place in the image, not the count of files saved.
    EXPECT_FALSE(folder.Exists("smf_1.mid"));
    EXPECT_FALSE(folder.Exists("smf_3.mid"));
    EXPECT_EQ(display.notices, (std::vector<std::string>{DroppedNotice(2, 16, 2)}));
    EXPECT_EQ(result.droppedCount, 1);
}

TEST_F(SequenceTriageTest, Create1SeqSavesEverySequence) {
    display.ticked = true;
    ASSERT_TRUE(Repair(Cat({s1, s2, s3, trailer})).ok);
    EXPECT_EQ(Fixed(), Cat({s1, s3, trailer}));
    EXPECT_EQ(SequenceFile(1), s1);
    EXPECT_EQ(SequenceFile(2), s2);
    EXPECT_EQ(SequenceFile(3), s3);
    // Saving s1 and s3 on request raises no notice; the single one is for the dropped s2.
    EXPECT_EQ(display.notices.size(), 1u);
}

TEST_F(SequenceTriageTest, Create1SeqIsAskedAtEveryFlush) {
    // Ticked from the second flush on, as if clicked during the run.
    display.tickedAt = [](int call) { return call >= 1; };
    ASSERT_TRUE(Repair(Cat({s1, s3, s1, trailer})).ok);
    // Three sequences mean three flushes, asked as calls 0, 1 and 2. Call 0 answers no, so
    // smf_1.mid is missing, while calls 1 and 2 save the second and third sequence.
    EXPECT_EQ(display.tickedCalls, 3);
    EXPECT_FALSE(folder.Exists("smf_1.mid"));
    EXPECT_EQ(SequenceFile(2), s3);
    EXPECT_EQ(SequenceFile(3), s1);
}

TEST_F(SequenceTriageTest, MoreThanSeventeenTracksIsDroppedToo) {
    ASSERT_TRUE(Repair(Cat({test::Sequence(18), trailer})).ok);
    // The wording stays "only 18 tracks" even when there are too many; the test pins the text as
    // it is.
    EXPECT_EQ(display.notices, (std::vector<std::string>{DroppedNotice(1, 18, 1)}));
    EXPECT_EQ(Fixed(), trailer);  // all dropped: the trailer alone, at offset 0
}

// Track chunks before the first header chunk are a sequence that lost its
// header: sequence 0, from the first of them, never in the FIXED file.
// Foreign bytes alone there reach no output. The later sequences keep their
// numbers and counts.
TEST_F(SequenceTriageTest, TrackChunksBeforeFirstHeaderAreSequenceZero) {
    Bytes spoilt = test::Sequence(17, 4);
    // One wrong byte in the id stops the header from being recognised, so its 14 bytes (id 4,
    // length 4, data 6) count as foreign and sequence zero starts at the first track chunk after
    // them.
    spoilt[0] = 'X';
    // The filler between the two tracks must survive in smf_0.mid: only foreign bytes ahead of the
    // first track chunk are left out.
    const Bytes tracks = Cat({test::Track(), test::Filler(9), test::Track()});
    struct Case {
        const char* what;
        Bytes before;
        Bytes sequenceZero;  // empty: none
    };
    const Case cases[] = {
        {"foreign bytes alone", test::Filler(9), {}},
        {"track chunks", tracks, tracks},
        {"foreign bytes, then track chunks", Cat({test::Filler(5), tracks}), tracks},
        {"a first header with a spoilt id", spoilt, Bytes(spoilt.begin() + 14, spoilt.end())},
    };
    for (const Case& c : cases) {
        for (const bool ticked : {false, true}) {
            SCOPED_TRACE(std::string(c.what) + (ticked ? ", Create 1-SEQ" : ""));
            // A fresh folder and display for each pass, since an smf_0.mid or smf_1.mid left by an
            // earlier pass would spoil the checks on which files exist.
            test::TempFolder own;
            test::RecordingDisplay shown;
            shown.ticked = ticked;
            const std::string path = own.Write("song.mfb", Cat({c.before, s1, s2, trailer}));
            const RepairResult result = RepairFile(path, shown);
            ASSERT_TRUE(result.ok) << result.error.text;
            const bool zero = !c.sequenceZero.empty();
            EXPECT_EQ(test::ReadBytes(own.PathOf("song FIXED.mfb")), Cat({s1, trailer}));
            EXPECT_EQ(own.Exists("smf_0.mid"), zero);
            if (zero) {
                EXPECT_EQ(test::ReadBytes(own.PathOf("smf_0.mid")), c.sequenceZero);
            }
            // s1 is kept, so it is saved only when ticked; s2 with its 16 tracks, and sequence
            // zero where there is one, are saved either way.
            EXPECT_EQ(own.Exists("smf_1.mid"), ticked);
            EXPECT_EQ(test::ReadBytes(own.PathOf("smf_2.mid")), s2);
            std::vector<std::string> notices;
            if (zero) notices.push_back(HeaderlessNoticeIn(own));
            notices.push_back(DroppedNoticeIn(own, 2, 16, 2));
            EXPECT_EQ(shown.notices, notices);
            // Sequence zero has no header and is not counted here, yet it adds one to droppedCount
            // below: 2 with it, 1 for s2 alone.
            EXPECT_EQ(result.headerCount, 2);
            EXPECT_EQ(result.trackCount, 16);
            EXPECT_EQ(result.droppedCount, zero ? 2 : 1);
        }
    }
}

TEST_F(SequenceTriageTest, ForeignBytesInsideSequenceStayWithIt) {
    // 9 tracks, 7 foreign bytes and 2 more tracks: the notice counts 11, and the saved file keeps
    // the foreign bytes in their place.
    const Bytes damaged = Cat({test::Sequence(9), test::Filler(7), test::Track(), test::Track()});
    ASSERT_TRUE(Repair(Cat({s1, damaged, trailer})).ok);
    EXPECT_EQ(SequenceFile(2), damaged);
    EXPECT_EQ(display.notices, (std::vector<std::string>{DroppedNotice(2, 11, 2)}));
}

TEST_F(SequenceTriageTest, TrailerBeforeAnyHeaderFlushesWhatCameBefore) {
    // With no header in the image these tracks are closed by the trailer, and get the track-count
    // notice instead of the one about a missing header.
    const Bytes tracks = Cat({test::Track(), test::Track()});
    ASSERT_TRUE(Repair(Cat({tracks, trailer})).ok);
    EXPECT_EQ(SequenceFile(1), tracks);
    EXPECT_EQ(display.notices, (std::vector<std::string>{DroppedNotice(0, 2, 1)}));
    EXPECT_EQ(Fixed(), trailer);
}

TEST_F(SequenceTriageTest, TrailerIsCopiedWholeAndCutAtImageEnd) {
    const Bytes longTrailer = test::Trailer(300);
    // The 5 bytes after the trailer lie beyond its stated length and must not reach the FIXED
    // file.
    ASSERT_TRUE(Repair(Cat({s1, longTrailer, test::Filler(5)})).ok);
    EXPECT_EQ(Fixed(), Cat({s1, longTrailer}));

    // The length claims 200 bytes but only 30 follow, so the copy ends with the image.
    const Bytes claimsTooMuch = test::ChunkWithLength("MPly", 200, test::Filler(30));
    ASSERT_TRUE(Repair(Cat({s1, claimsTooMuch})).ok);
    EXPECT_EQ(Fixed(), Cat({s1, claimsTooMuch}));

    // Even the length field is cut short here, with one byte of four; the id alone makes it a
    // trailer, and all 5 bytes are copied.
    const Bytes idOnly{'M', 'P', 'l', 'y', 0};
    ASSERT_TRUE(Repair(Cat({s1, idOnly})).ok);
    EXPECT_EQ(Fixed(), Cat({s1, idOnly}));
}

TEST_F(SequenceTriageTest, NoTrailerSavesTheOpenSequenceAndSaysSo) {
    const RepairResult result = Repair(Cat({s1, s3}));
    ASSERT_TRUE(result.ok) << result.error.text;
    // s3 has its seventeen tracks, but neither a header nor a trailer comes after it to close it,
    // so it is saved apart and counted as dropped.
    EXPECT_EQ(Fixed(), s1);
    EXPECT_EQ(SequenceFile(2), s3);
    EXPECT_EQ(display.notices,
              (std::vector<std::string>{
                  "Error found in chunk 2; no trailer chunk follows. Sequence will be deleted from "
                  "FIXED file but will be retained as file \"" +
                  fs::PathForNotice(folder.PathOf("smf_2.mid")) + "\""}));
    EXPECT_FALSE(result.trailerFound);
    EXPECT_EQ(result.droppedCount, 1);
}

TEST_F(SequenceTriageTest, NoTrailerAndNoHeaderLeavesFixedEmpty) {
    const RepairResult result = Repair(test::Filler(40));
    ASSERT_TRUE(result.ok);
    EXPECT_TRUE(Fixed().empty());
    EXPECT_EQ(display.notices,
              (std::vector<std::string>{"No trailer chunk found. The FIXED file is empty."}));
    // The listing shows that the FIXED file exists and is empty, rather than missing.
    EXPECT_EQ(folder.Names(), (std::vector<std::string>{"song FIXED.mfb", "song.mfb"}));

    // Track chunks and no header: still sequence 0, from the first of them.
    const Bytes tracks = Cat({test::Track(), test::Filler(40)});
    // The display still holds the notice of the first run, which would otherwise be compared
    // again.
    display.notices.clear();
    ASSERT_TRUE(Repair(Cat({test::Filler(3), tracks})).ok);
    EXPECT_TRUE(Fixed().empty());
    EXPECT_EQ(SequenceFile(0), tracks);
    EXPECT_EQ(display.notices,
              (std::vector<std::string>{HeaderlessNotice(),
                                        "No trailer chunk found. The FIXED file is empty."}));
}

TEST_F(SequenceTriageTest, StatusTextCountsAsTheWalkGoes) {
    ASSERT_TRUE(Repair(Cat({test::Sequence(2), test::Sequence(1), trailer})).ok);
    // One status at the start, then one for each header and each track chunk. A header sets the
    // track count back to 0, and the trailer adds no status.
    EXPECT_EQ(display.statuses,
              (std::vector<std::string>{
                  "Ready...", "Track Count: 0\r\nHeader Count: 1",
                  "Track Count: 1\r\nHeader Count: 1", "Track Count: 2\r\nHeader Count: 1",
                  "Track Count: 0\r\nHeader Count: 2", "Track Count: 1\r\nHeader Count: 2"}));
}

TEST_F(SequenceTriageTest, SecondFileNumbersFromOneAndReplacesOldSequenceFiles) {
    // The old file is filler, so the comparison below fails if any of it is left in the new one.
    folder.Write("smf_1.mid", test::Filler(5000));
    ASSERT_TRUE(Repair(Cat({s2, trailer})).ok);
    EXPECT_EQ(SequenceFile(1), s2);
    const std::string other = folder.Write("other.mfb", Cat({test::Sequence(3), trailer}));
    ASSERT_TRUE(RepairFile(other, display).ok);
    EXPECT_EQ(SequenceFile(1), test::Sequence(3));
}

TEST_F(SequenceTriageTest, InputNamedLikeSequenceFileIsNeverWritten) {
    const Bytes image = Cat({s2, trailer});
    // Written directly because Repair() would name it song.mfb. The 16-track sequence is number 1,
    // so its file would be smf_1.mid, the input itself.
    input = folder.Write("smf_1.mid", image);
    const RepairResult result = RepairFile(input, display);
    ASSERT_TRUE(result.ok) << result.error.text;
    EXPECT_EQ(test::ReadBytes(input), image);
    ASSERT_EQ(display.notices.size(), 2u);
    EXPECT_NE(display.notices[0].find("that file is the input file itself"), std::string::npos);
    // No promise of a file that was not written.
    EXPECT_EQ(display.notices[1],
              "Error found in chunk 1; only 16 tracks. Sequence will be deleted from FIXED file.");
}

}  // namespace
}  // namespace seqwright
