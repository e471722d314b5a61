// Outputs reach their final names only whole, through a temporary file
// beside them: links at those names are replaced, never written through;
// what killed runs left is removed by the next run, what a live run holds
// stays.

#include <filesystem>

#include <gtest/gtest.h>

#include "ChunkBuilder.h"
#include "FileSystem.h"
#include "PartialFiles.h"
#include "RecordingDisplay.h"
#include "RepairRun.h"
#include "TempFolder.h"

namespace seqwright {
namespace {

using test::Bytes;
using test::Cat;

// Runs whole repairs in temporary folders and checks the names left there, and tests the two
// pieces beneath them: the naming of partial files and the holding of a file while it is open. The
// shared image has one sequence to keep, with 17 tracks, and one to drop, with 3, so a plain run
// writes a FIXED file and smf_2.mid, and a ticked one smf_1.mid as well.
const Bytes kKept = test::Sequence(17, 1);
const Bytes kDropped = test::Sequence(3, 2);
const Bytes kImage = Cat({kKept, kDropped, test::Trailer()});
const Bytes kFixed = Cat({kKept, test::Trailer()});

// A partial name is an output's name followed by ".partial-" and a token of eight characters. The
// FIXED name must be this input's own, while any numbered smf name matches, as those names do not
// tell which input they came from.
TEST(PartialFiles, NamesOfThisInputsOutputsAlone) {
    const struct {
        const char* name;
        bool partial;
    } cases[] = {
        {"a FIXED.mfb.partial-0a1b2c3d", true},
        {"smf_12.mid.partial-zzzzzzzz", true},
        {"smf_2 playable.mid.partial-00000000", true},
        {"b FIXED.mfb.partial-0a1b2c3d", false},  // another input's
        {"a FIXED.mfb", false},
        {"a FIXED.mfb.partial-0a1b2c3", false},    // token too short
        {"a FIXED.mfb.partial-0a1b2c3d4", false},  // too long
        {"a FIXED.mfb.partial-0a1b-c3d", false},   // not a token
        {"song.mid.partial-0a1b2c3d", false},      // no output's name
        {"smf_1.txt.partial-0a1b2c3d", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(IsPartialOutputName(c.name, "a FIXED.mfb"), c.partial) << c.name;
    }
    const std::string path = PartialPathFor("x/a FIXED.mfb");
    // Cuts off "x/", as the check takes a bare file name; the partial file therefore lies in the
    // same folder as its output.
    EXPECT_TRUE(IsPartialOutputName(path.substr(2), "a FIXED.mfb")) << path;
    // Two calls for one output differ, so two runs do not pick the same partial name.
    EXPECT_NE(PartialPathFor("a FIXED.mfb"), PartialPathFor("a FIXED.mfb"));
}

TEST(AtomicOutput, ARunLeavesOnlyItsOutputs) {
    test::TempFolder folder;
    const std::string input = folder.Write("a.mfb", kImage);
    test::RecordingDisplay display;
    // Ticked, so that the kept sequence is saved too and all three kinds of write are covered:
    // FIXED file, kept sequence and dropped sequence.
    display.ticked = true;
    ASSERT_TRUE(RepairFile(input, display).ok);
    const std::vector<std::string> names = {"a FIXED.mfb", "a.mfb", "smf_1.mid", "smf_2.mid"};
    EXPECT_EQ(folder.Names(), names);
    EXPECT_EQ(test::ReadBytes(folder.PathOf("a FIXED.mfb")), kFixed);
    EXPECT_EQ(test::ReadBytes(folder.PathOf("smf_2.mid")), kDropped);
}

TEST(AtomicOutput, LeftoversOfKilledRunsGoAndAHeldFileStays) {
    test::TempFolder folder;
    const std::string input = folder.Write("a.mfb", kImage);
    // The smf_9 leftover goes although this image has no ninth sequence: cleaning goes by the
    // pattern of the name, not by what this run writes.
    for (const char* leftover : {"a FIXED.mfb.partial-0a1b2c3d", "smf_2.mid.partial-abcdefgh",
                                 "smf_9 playable.mid.partial-00000000"}) {
        folder.Write(leftover, test::Filler(100));
    }
    // Another input's FIXED file and a name that is no output: both must still be there after the
    // run.
    const std::vector<std::string> others = {"b FIXED.mfb.partial-0a1b2c3d",
                                             "notes.txt.partial-0a1b2c3d"};
    for (const auto& other : others) folder.Write(other, test::Filler(10));
    // Another run, still writing its sequence file.
    fs::NativeFile live;
    // Matches the pattern just as the leftovers do; only being held open by this object keeps it
    // from being removed.
    const fs::Failure created = live.CreateNew(folder.PathOf("smf_1.mid.partial-11111111"));
    ASSERT_FALSE(created.Failed()) << created.reason;

    test::RecordingDisplay display;
    ASSERT_TRUE(RepairFile(input, display).ok);
    // The kept sequence is not saved without the tick, so the only smf_1 entry is the partial file
    // held above.
    std::vector<std::string> expected = {"a FIXED.mfb",
                                         "a.mfb",
                                         "b FIXED.mfb.partial-0a1b2c3d",
                                         "notes.txt.partial-0a1b2c3d",
                                         "smf_1.mid.partial-11111111",
                                         "smf_2.mid"};
    EXPECT_EQ(folder.Names(), expected);
    fs::Failure ignored;
    live.Close(ignored);
}

TEST(AtomicOutput, AHeldFileCannotBeRemovedUntilClosed) {
    test::TempFolder folder;
    const std::string path = folder.PathOf("smf_1.mid.partial-22222222");
    using Kind = fs::Failure::Kind;
    fs::NativeFile file;
    ASSERT_EQ(file.CreateNew(path).kind, Kind::None);
    // Creating never opens or empties a file that is already there: a taken name is reported as
    // Exists.
    EXPECT_EQ(file.CreateNew(path).kind, Kind::Exists);
    // Success under a second name lets go of the first file but leaves it on disk, which is why it
    // can be removed below.
    ASSERT_EQ(file.CreateNew(path + "x").kind, Kind::None);
    fs::NativeFile other;
    EXPECT_EQ(other.CreateNew(path + "x").kind, Kind::Exists);
    // Refused while the file is held; the same call succeeds once Close has run.
    EXPECT_FALSE(fs::RemoveUnheldFile(path + "x"));
    EXPECT_TRUE(fs::RemoveUnheldFile(path));  // closed when the file took the next name
    fs::Failure ignored;
    file.Close(ignored);
    EXPECT_TRUE(fs::RemoveUnheldFile(path + "x"));
    EXPECT_TRUE(folder.Names().empty());
}

#ifndef _WIN32
TEST(AtomicOutput, LinksAtOutputNamesAreReplacedAndTheirTargetsUntouched) {
    test::TempFolder folder;
    test::TempFolder elsewhere;
    const std::string input = folder.Write("a.mfb", kImage);
    const std::string target = elsewhere.Write("precious.mid", test::Filler(50));
    // This link leads to an existing file, whose contents would change if the output were written
    // through it.
    std::filesystem::create_symlink(test::FromUtf8(target),
                                    test::FromUtf8(folder.PathOf("smf_2.mid")));
    // This one leads to a file that does not exist. Writing through it would create created.mfb,
    // which the listing of the other folder would show.
    std::filesystem::create_symlink(test::FromUtf8(elsewhere.PathOf("created.mfb")),
                                    test::FromUtf8(folder.PathOf("a FIXED.mfb")));
    test::RecordingDisplay display;
    ASSERT_TRUE(RepairFile(input, display).ok);
    EXPECT_EQ(test::ReadBytes(target), test::Filler(50));
    EXPECT_EQ(elsewhere.Names(), std::vector<std::string>{"precious.mid"});
    // The contents alone would not tell, since reading follows a link; the names themselves must
    // now be plain files.
    for (const char* name : {"smf_2.mid", "a FIXED.mfb"}) {
        EXPECT_FALSE(std::filesystem::is_symlink(test::FromUtf8(folder.PathOf(name)))) << name;
    }
    EXPECT_EQ(test::ReadBytes(folder.PathOf("smf_2.mid")), kDropped);
    EXPECT_EQ(test::ReadBytes(folder.PathOf("a FIXED.mfb")), kFixed);
}
#endif

}  // namespace
}  // namespace seqwright
