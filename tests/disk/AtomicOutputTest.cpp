// Outputs reach their final names only whole, through a temporary file
// beside them: links at those names are replaced, never written through;
// what killed runs left is removed by the next run, what a live run holds
// stays.

#include <climits>
#include <filesystem>

#include <gtest/gtest.h>

#ifdef _WIN32
#include <windows.h>
#endif

#include "ChunkBuilder.h"
#include "FileSystem.h"
#include "PartialFiles.h"
#include "PathParts.h"
#include "RecordingDisplay.h"
#include "RepairRun.h"
#include "TempFolder.h"

namespace seqwright {
namespace {

using test::Bytes;
using test::Cat;

const Bytes kKept = test::Sequence(17, 1);
const Bytes kDropped = test::Sequence(3, 2);
const Bytes kImage = Cat({kKept, kDropped, test::Trailer()});
const Bytes kFixed = Cat({kKept, test::Trailer()});

// Only the forms PartialNameFor makes, for this input's FIXED name and any
// sequence file or playable copy, with the folder's limit on names.
TEST(PartialFiles, NamesOfThisInputsOutputsAlone) {
    const std::string longFixed = std::string(236, 'x') + " FIXED.mfb";
    const std::string longStem = longFixed.substr(0, 255 - 17);
    const struct {
        std::string name;
        bool partial;
        std::size_t limit = 255;
        std::string fixed = "a FIXED.mfb";
    } cases[] = {
        {"a FIXED.mfb.partial-0a1b2c3d", true},
        {"smf_12.mid.partial-zzzzzzzz", true},
        {"smf_2 playable.mid.partial-00000000", true},
        {"smf_0.mid.partial-00000000", true},
        {"smf_3.mid.partial-k2j4h5g6", true},
        // The copy of a sequence found inside sequence 2.
        {"smf_2.1 playable.mid.partial-00000000", true},
        {"smf_2.12 playable.mid.partial-00000000", true},
        {"smf_2.01 playable.mid.partial-00000000", false},
        {"smf_2. playable.mid.partial-00000000", false},
        {"smf_2.1.mid.partial-00000000", false},
        {"smf_2.1 playab.partial-0a1b2c3d", true, 31},
        {"smf_2..partial-0a1b2c3d", true, 23},
        {"b FIXED.mfb.partial-0a1b2c3d", false},  // another input's
        {"a FIXED.mfb", false},
        {"a FIXED.mfb.partial-0a1b2c3", false},    // token too short
        {"a FIXED.mfb.partial-0a1b2c3d4", false},  // too long
        {"a FIXED.mfb.partial-0a1b-c3d", false},   // not a token
        {"a FIXED.mfb.partial-0A1B2C3D", false},   // nor in capitals
        {"song.mid.partial-0a1b2c3d", false},      // no output's name
        {"smf_1.txt.partial-0a1b2c3d", false},
        {"smf_01.mid.partial-0a1b2c3d", false},  // no number is written so
        {"smf_.mid.partial-0a1b2c3d", false},
        {"smf_2.mid.bak.partial-0a1b2c3d", false},
        {"x smf_2.mid.partial-0a1b2c3d", false},
        // A name too long for the limit is cut to fit, and only so.
        {longStem + ".partial-0a1b2c3d", true, 255, longFixed},
        {longFixed + ".partial-0a1b2c3d", false, 255, longFixed},
        {longStem.substr(1) + ".partial-0a1b2c3d", false, 255, longFixed},
        {"smf_2 playabl.partial-0a1b2c3d", true, 30},
        {"smf_2 playab.partial-0a1b2c3d", false, 30},
        {"smf_2 playable.mid.partial-0a1b2c3d", false, 30},
        {"smf_2.mid.partial-0a1b2c3d", true, 30},
        {"smf_2.mi.partial-0a1b2c3d", true, 25},
        {"smf_x.mi.partial-0a1b2c3d", false, 25},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(IsPartialOutputName(c.name, c.fixed, c.limit), c.partial)
            << c.name << " within " << c.limit;
    }
    const std::string path = PartialPathFor("x/a FIXED.mfb");
    EXPECT_TRUE(IsPartialOutputName(path.substr(2), "a FIXED.mfb", 255)) << path;
    EXPECT_NE(PartialPathFor("a FIXED.mfb"), PartialPathFor("a FIXED.mfb"));
}

// The same for the outputs of a MIDI file's repair.
TEST(PartialFiles, NamesOfARepairedMidiFilesOutputsAlone) {
    const struct {
        std::string name;
        bool partial;
        std::size_t limit = 255;
    } cases[] = {
        {"song repaired.mid.partial-0a1b2c3d", true},
        {"song repaired 2.mid.partial-0a1b2c3d", true},
        {"song repaired 12.mid.partial-0a1b2c3d", true},
        {"song repaired 1.mid.partial-0a1b2c3d", false},  // never so numbered
        {"song repaired 02.mid.partial-0a1b2c3d", false},
        {"song repaired x.mid.partial-0a1b2c3d", false},
        {"song repaired .mid.partial-0a1b2c3d", false},
        {"other repaired.mid.partial-0a1b2c3d", false},  // another input's
        {"song repaired.mid", false},
        {"song.mid.partial-0a1b2c3d", false},
        {"song repaire.partial-0a1b2c3d", true, 29},  // cut to fit
        {"song repair.partial-0a1b2c3d", false, 29},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(IsPartialRepairedName(c.name, "song repaired.mid", c.limit), c.partial)
            << c.name << " within " << c.limit;
    }
    // A karaoke file's outputs keep its extension, and only those are its.
    EXPECT_TRUE(IsPartialRepairedName("song repaired 2.kar.partial-0a1b2c3d", "song repaired.kar", 255));
    EXPECT_FALSE(IsPartialRepairedName("song repaired 2.mid.partial-0a1b2c3d", "song repaired.kar", 255));
}

// The temporary name fits wherever the final name does, is never cut inside
// a letter, and is still known for what it is.
TEST(PartialFiles, TemporaryNameFitsTheLimitOfTheFinalOne) {
    const std::string accented = "\xC3\xA9";  // é, two bytes
    for (const std::size_t limit : {std::size_t{40}, std::size_t{143}, std::size_t{255}}) {
        for (std::size_t length = 1; length <= limit; ++length) {
            for (const std::string& letter : {std::string("x"), accented}) {
                std::string name;
                while (name.size() + letter.size() <= length) name += letter;
                name.resize(length, 'x');
                const std::string partial = PartialNameFor(name, limit);
                ASSERT_LE(partial.size(), limit) << name;
                const std::size_t stem = partial.size() - 17;
                ASSERT_EQ(name.compare(0, stem, partial, 0, stem), 0) << partial;
                EXPECT_NE(static_cast<unsigned char>(name[stem]) & 0xC0, 0x80u) << partial;
                EXPECT_TRUE(IsPartialOutputName(partial, name, limit)) << partial;
            }
        }
    }
}

TEST(AtomicOutput, ARunLeavesOnlyItsOutputs) {
    test::TempFolder folder;
    const std::string input = folder.Write("a.mfb", kImage);
    test::RecordingDisplay display;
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
    for (const char* leftover : {"a FIXED.mfb.partial-0a1b2c3d", "smf_2.mid.partial-abcdefgh",
                                 "smf_9 playable.mid.partial-00000000"}) {
        folder.Write(leftover, test::Filler(100));
    }
    const std::vector<std::string> others = {"b FIXED.mfb.partial-0a1b2c3d",
                                             "notes.txt.partial-0a1b2c3d"};
    for (const auto& other : others) folder.Write(other, test::Filler(10));
    // Another run, still writing its sequence file.
    fs::WritableFile live;
    const fs::Failure created = live.CreateNew(folder.PathOf("smf_1.mid.partial-11111111"));
    ASSERT_FALSE(created.Failed()) << created.reason;

    test::RecordingDisplay display;
    ASSERT_TRUE(RepairFile(input, display).ok);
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

// An input may bear the name of a partial file: the cleanup passes it over,
// whether it is the input repaired or another input of the command.
TEST(AtomicOutput, InputsNamedLikePartialFilesAreNeverRemoved) {
    const Bytes other = Cat({test::Sequence(17, 5), test::Trailer()});
    const struct {
        const char* input;
        const char* otherInput;
    } cases[] = {
        {"smf_3.mid.partial-k2j4h5g6", "b.mfb"},
        {"a.mfb", "a FIXED.mfb.partial-00000000"},
        {"a.mfb", "smf_1.mid.partial-abcdefgh"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.input + std::string(" ") + c.otherInput);
        test::TempFolder folder;
        const std::string input = folder.Write(c.input, kImage);
        const std::string otherInput = folder.Write(c.otherInput, other);
        test::RecordingDisplay display;
        ASSERT_TRUE(RepairBatch({input, otherInput}).Repair({input, {}, {}}, display, {}).ok);
        EXPECT_EQ(test::ReadBytes(input), kImage);
        EXPECT_EQ(test::ReadBytes(otherInput), other);
    }
}

// Names up to the system's limit, and paths up to its limit: the temporary
// file is 17 bytes longer than its output, and must fit all the same.
TEST(AtomicOutput, NamesAndPathsAsLongAsTheSystemTakes) {
#ifdef _WIN32
    constexpr std::size_t kPathLimit = MAX_PATH - 1;
#else
    constexpr std::size_t kPathLimit = PATH_MAX - 1;
#endif
    for (const std::size_t length : {233, 240, 249}) {
        SCOPED_TRACE("name of " + std::to_string(length) + " bytes");
        test::TempFolder folder;
        const std::string input = folder.Write(std::string(length - 4, 'x') + ".mfb", kImage);
        test::RecordingDisplay display;
        const RepairResult result = RepairFile(input, display);
        ASSERT_TRUE(result.ok) << result.error.text;
        EXPECT_EQ(test::ReadBytes(result.fixedPath), kFixed);
        EXPECT_EQ(folder.Names().size(), 3u);
    }
    // A folder so deep that the FIXED path ends 3 bytes short of the limit.
    test::TempFolder folder;
    std::string deep = folder.Path();
    const std::size_t folderLength = kPathLimit - std::string("a FIXED.mfb").size() - 3;
    while (deep.size() < folderLength) {
        // Parts of 100 bytes, the last one what is left (a separator each).
        const std::size_t left = folderLength - deep.size();
        deep += std::string(left > 202 ? 100 : left - 1, 'd') + MFB::kPathSeparator;
        std::filesystem::create_directory(test::FromUtf8(deep));
    }
    ASSERT_EQ(deep.size(), folderLength);
    const std::string input = deep + "a.mfb";
    test::WriteBytes(input, kImage);
    test::RecordingDisplay display;
    const RepairResult result = RepairFile(input, display);
    ASSERT_TRUE(result.ok) << result.error.text;
    EXPECT_EQ(test::ReadBytes(deep + "a FIXED.mfb"), kFixed);
    EXPECT_EQ(test::ReadBytes(deep + "smf_2.mid"), kDropped);
}

// The mode decides, not who runs the program: root too leaves such a file.
TEST(AtomicOutput, ReadOnlyFileAtAnOutputsNameStopsTheRun) {
    test::TempFolder folder;
    const std::string input = folder.Write("a.mfb", kImage);
    const std::string kept = folder.Write("smf_2.mid", test::Filler(7));
    std::filesystem::permissions(test::FromUtf8(kept), std::filesystem::perms::owner_read |
                                                           std::filesystem::perms::group_read);
    test::RecordingDisplay display;
    const RepairResult result = RepairFile(input, display);
    EXPECT_FALSE(result.ok);
    EXPECT_EQ(result.error.text, "Could not create the sequence file \"" + kept +
                                     "\": a read-only file of that name is in the way. The repair "
                                     "was stopped and the incomplete FIXED file removed.");
    EXPECT_EQ(test::ReadBytes(kept), test::Filler(7));
    EXPECT_EQ(folder.Names(), (std::vector<std::string>{"a.mfb", "smf_2.mid"}));
}

// A link is a name of its own, also when it leads to a folder: it is
// replaced, and the folder stays as it was.
TEST(AtomicOutput, LinksToFoldersAtOutputNamesAreReplaced) {
    test::TempFolder folder;
    test::TempFolder elsewhere;
    const std::string input = folder.Write("a.mfb", kImage);
    elsewhere.Write("inside.txt", test::Filler(3));
    for (const char* name : {"smf_2.mid", "a FIXED.mfb"}) {
        const std::filesystem::path link = test::FromUtf8(folder.PathOf(name));
#ifdef _WIN32
        if (!::CreateSymbolicLinkW(link.c_str(), elsewhere.Root().c_str(),
                                   SYMBOLIC_LINK_FLAG_DIRECTORY)) {
            GTEST_SKIP() << "no links to folders here: error " << ::GetLastError();
        }
#else
        std::filesystem::create_directory_symlink(elsewhere.Root(), link);
#endif
    }
    test::RecordingDisplay display;
    const RepairResult result = RepairFile(input, display);
    ASSERT_TRUE(result.ok) << result.error.text;
    EXPECT_EQ(test::ReadBytes(folder.PathOf("smf_2.mid")), kDropped);
    EXPECT_EQ(test::ReadBytes(folder.PathOf("a FIXED.mfb")), kFixed);
    EXPECT_EQ(elsewhere.Names(), std::vector<std::string>{"inside.txt"});
}

TEST(AtomicOutput, AHeldFileCannotBeRemovedUntilClosed) {
    test::TempFolder folder;
    const std::string path = folder.PathOf("smf_1.mid.partial-22222222");
    using Kind = fs::Failure::Kind;
    fs::WritableFile file;
    ASSERT_EQ(file.CreateNew(path).kind, Kind::None);
    EXPECT_EQ(file.CreateNew(path).kind, Kind::Exists);
    ASSERT_EQ(file.CreateNew(path + "x").kind, Kind::None);
    fs::WritableFile other;
    EXPECT_EQ(other.CreateNew(path + "x").kind, Kind::Exists);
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
    std::filesystem::create_symlink(test::FromUtf8(target),
                                    test::FromUtf8(folder.PathOf("smf_2.mid")));
    std::filesystem::create_symlink(test::FromUtf8(elsewhere.PathOf("created.mfb")),
                                    test::FromUtf8(folder.PathOf("a FIXED.mfb")));
    test::RecordingDisplay display;
    ASSERT_TRUE(RepairFile(input, display).ok);
    EXPECT_EQ(test::ReadBytes(target), test::Filler(50));
    EXPECT_EQ(elsewhere.Names(), std::vector<std::string>{"precious.mid"});
    for (const char* name : {"smf_2.mid", "a FIXED.mfb"}) {
        EXPECT_FALSE(std::filesystem::is_symlink(test::FromUtf8(folder.PathOf(name)))) << name;
    }
    EXPECT_EQ(test::ReadBytes(folder.PathOf("smf_2.mid")), kDropped);
    EXPECT_EQ(test::ReadBytes(folder.PathOf("a FIXED.mfb")), kFixed);
}
#endif

}  // namespace
}  // namespace seqwright
