// Failing files, on the in-memory file layer: a full disk, a FIXED file in
// use, a sync or a move that fails. Each failure is reported with the file and the reason,
// the input stays as it was and nothing is shown as converted.

#include <gtest/gtest.h>

#include "ChunkBuilder.h"
#include "MemoryFileSystem.h"
#include "PathParts.h"
#include "RecordingDisplay.h"
#include "RepairRun.h"

namespace seqwright {
namespace {

using test::Bytes;
using test::Cat;

class FaultTest : public ::testing::Test {
  protected:
    void SetUp() override {
        memfs::Reset();
        memfs::Put(kInput, image);
    }
    void TearDown() override { memfs::Reset(); }

    void ExpectInputKept() const {
        ASSERT_NE(memfs::Find(kInput), nullptr);
        EXPECT_EQ(memfs::Find(kInput)->bytes, image);
    }

    // Paths in the platform's own form, as the engine splits them.
    static std::string InFolder(const std::string& name) {
        return std::string("songs") + MFB::kPathSeparator + name;
    }
    const std::string kInput = InFolder("a.mfb");
    const std::string kFixed = InFolder("a FIXED.mfb");
    const Bytes image =
        Cat({test::Sequence(17, 1), test::Sequence(3, 2), test::Sequence(17, 3), test::Trailer()});
    test::RecordingDisplay display;
};

TEST_F(FaultTest, FullDiskWhileWritingFixedFile) {
    // Room for the sequence file of the dropped sequence, not for the FIXED file.
    memfs::TheVolume().spaceLeft = test::Sequence(3, 2).size() + 10;
    const RepairResult result = RepairFile(kInput, display);
    EXPECT_FALSE(result.ok);
    EXPECT_EQ(result.error.text,
              "Could not write the FIXED file \"" + kFixed +
                  "\": No space left on device. The repair was stopped and the incomplete FIXED "
                  "file removed.");
    EXPECT_EQ(memfs::Find(kFixed), nullptr);
    ExpectInputKept();
    EXPECT_EQ(display.events.back(), "close progress");
}

TEST_F(FaultTest, FullDiskWhileWritingSequenceFile) {
    memfs::TheVolume().spaceLeft = 10;
    const RepairResult result = RepairFile(kInput, display);
    EXPECT_FALSE(result.ok);
    EXPECT_EQ(result.error.text.rfind("Could not write the sequence file \"" +
                                          InFolder("smf_2.mid") + "\": No space left on device.",
                                      0),
              0u)
        << result.error.text;
    EXPECT_EQ(memfs::Find(InFolder("smf_2.mid")), nullptr);
    EXPECT_EQ(memfs::Find(kFixed), nullptr);
    EXPECT_TRUE(display.notices.empty());  // the walk stopped before the notice
    ExpectInputKept();
}

TEST_F(FaultTest, FixedFileInUseIsReportedBeforeAnythingIsWritten) {
    memfs::Put(kFixed, test::Filler(5000));
    memfs::TheVolume().undeletable.push_back(kFixed);
    const RepairResult result = RepairFile(kInput, display);
    EXPECT_FALSE(result.ok);
    EXPECT_EQ(result.error.text, "Could not create the FIXED file \"" + kFixed +
                                     "\": the file is in use. The older FIXED file there could not "
                                     "be removed; it is not the result of this repair.");
    EXPECT_EQ(memfs::Find(kFixed)->bytes, test::Filler(5000));
    EXPECT_EQ(memfs::TheVolume().files.size(), 2u);  // the input and the older FIXED file
    ExpectInputKept();
    EXPECT_TRUE(display.events.empty());
}

// Each output reaches its final name only whole: when the sync to the disk
// or the move to the final name fails, the output is absent under its name,
// its temporary file is gone, and the failure is told in words.
TEST_F(FaultTest, FailingSyncOrMoveLeavesNoOutputAndNoTemporaryFile) {
    const std::string kSequence = InFolder("smf_2.mid");
    const struct {
        const char* what;
        std::vector<std::string> memfs::Volume::*fault;
        std::string path;
        std::string failure;
        int systemError;        // as the file layer gave it
        std::size_t filesLeft;  // the input, and the sequence file written before the fault
    } cases[] = {
        {"sync of the FIXED file", &memfs::Volume::failSyncOf, kFixed,
         "Could not write the FIXED file \"" + kFixed + "\": Input/output error.", 5, 2},
        {"move of the FIXED file", &memfs::Volume::failMoveTo, kFixed,
         "Could not save the FIXED file as \"" + kFixed + "\": Permission denied.", 13, 2},
        {"sync of a sequence file", &memfs::Volume::failSyncOf, kSequence,
         "Could not write the sequence file \"" + kSequence + "\": Input/output error.", 5, 1},
        {"move of a sequence file", &memfs::Volume::failMoveTo, kSequence,
         "Could not save the sequence file as \"" + kSequence + "\": Permission denied.", 13, 1},
    };
    for (const auto& fault : cases) {
        SCOPED_TRACE(fault.what);
        memfs::Reset();
        memfs::Put(kInput, image);
        (memfs::TheVolume().*fault.fault).push_back(fault.path);
        display = test::RecordingDisplay();
        const RepairResult result = RepairFile(kInput, display);
        EXPECT_FALSE(result.ok);
        EXPECT_EQ(result.error.code, ErrorCode::OutputFailed);
        EXPECT_EQ(result.error.systemError, fault.systemError);
        EXPECT_EQ(result.error.text,
                  fault.failure + " The repair was stopped and the incomplete FIXED file removed.");
        EXPECT_EQ(memfs::Find(fault.path), nullptr);
        EXPECT_EQ(memfs::Find(kFixed), nullptr);
        EXPECT_EQ(memfs::TheVolume().files.size(), fault.filesLeft);
        ExpectInputKept();
    }
}

// The kept runs go from the input file to the FIXED file through the file
// layer's copy; whatever it refuses or leaves is written from the image.
TEST_F(FaultTest, CopyRefusedOrCutShortStillGivesTheWholeFixedFile) {
    const Bytes fixed = Cat({test::Sequence(17, 1), test::Sequence(17, 3), test::Trailer()});
    for (const std::uint64_t copyLeft : {0, 1, 100, 1000000}) {
        SCOPED_TRACE("the copy may take " + std::to_string(copyLeft) + " bytes");
        memfs::TheVolume().copyLeft = copyLeft;
        memfs::TheVolume().copied = 0;
        const RepairResult result = RepairFile(kInput, display);
        ASSERT_TRUE(result.ok) << result.error.text;
        EXPECT_EQ(memfs::Find(kFixed)->bytes, fixed);
        EXPECT_EQ(memfs::TheVolume().copied, std::min<std::uint64_t>(copyLeft, fixed.size()));
        EXPECT_EQ(memfs::Find(InFolder("smf_2.mid"))->bytes, test::Sequence(3, 2));
        ExpectInputKept();
    }
}

// Large runs too: the FIXED file's run put in several pieces, and a sequence
// file of 1 MiB or more (here the tracks before the first header) copied as
// the FIXED file is; a short sequence file is written from the image.
TEST_F(FaultTest, LargeRunsAreCopiedPieceByPieceAndWholeWhateverTheCopyRefuses) {
    constexpr std::size_t kMiB = std::size_t{1} << 20;
    const Bytes headerless = test::Track(kMiB, 5);
    Bytes large = test::Header();
    for (std::uint8_t t = 0; t < 17; ++t) large = Cat({large, test::Track(kMiB / 2, t)});
    const Bytes big =
        Cat({headerless, large, test::Sequence(3, 2), test::Sequence(17, 3), test::Trailer()});
    const Bytes fixed = Cat({large, test::Sequence(17, 3), test::Trailer()});
    const std::uint64_t runs = headerless.size() + fixed.size();
    for (const std::uint64_t copyLeft : {std::uint64_t{0}, std::uint64_t{kMiB / 2},
                                         std::uint64_t{5 * kMiB}, std::uint64_t{100 * kMiB}}) {
        SCOPED_TRACE("the copy may take " + std::to_string(copyLeft) + " bytes");
        memfs::Reset();
        memfs::Put(kInput, big);
        memfs::TheVolume().copyLeft = copyLeft;
        const RepairResult result = RepairFile(kInput, display);
        ASSERT_TRUE(result.ok) << result.error.text;
        EXPECT_EQ(memfs::Find(kFixed)->bytes, fixed);
        EXPECT_EQ(memfs::Find(InFolder("smf_0.mid"))->bytes, headerless);
        EXPECT_EQ(memfs::Find(InFolder("smf_2.mid"))->bytes, test::Sequence(3, 2));
        EXPECT_EQ(memfs::TheVolume().copied, std::min(copyLeft, runs));
        EXPECT_EQ(memfs::Find(kInput)->bytes, big);
    }
}

TEST_F(FaultTest, NothingCanBeWrittenLeavesOnlyTheInput) {
    memfs::TheVolume().spaceLeft = 0;  // nothing can be written anywhere
    const RepairResult result = RepairFile(kInput, display);
    EXPECT_FALSE(result.ok);
    ExpectInputKept();
    EXPECT_EQ(memfs::TheVolume().files.size(), 1u);  // the input alone
}

}  // namespace
}  // namespace seqwright
