/*
 * Checks how a path is split into folder and file name, and how the path of the FIXED file is
 * derived from the input's. The first two tests pass a backslash as separator and so expect the
 * same on every platform, while the last relies on the default one.
 */
#include "OutputNames.h"
#include "PathParts.h"

#include <gtest/gtest.h>

namespace seqwright {
namespace {

// The folder keeps its closing separator, so folder and fileName joined give path again.
struct PathCase {
    const char* path;
    const char* fileName;
    const char* folder;
};

// The Windows separator, whatever the platform.
TEST(PathParts, SplitAtLastBackslash) {
    // With a backslash as separator a forward slash is an ordinary character, so
    // "D:/Data/song.mfb" is all file name and its folder is empty.
    const PathCase cases[] = {
        {"D:\\Data\\song.mfb", "song.mfb", "D:\\Data\\"},
        {"song.mfb", "song.mfb", ""},
        {"D:\\Data\\", "", "D:\\Data\\"},
        {"\\song.mfb", "song.mfb", "\\"},
        {"D:/Data/song.mfb", "D:/Data/song.mfb", ""},
        {"", "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(MFB::FileNamePart(c.path, '\\'), c.fileName);
        EXPECT_EQ(MFB::FolderPart(c.path, '\\'), c.folder);
        EXPECT_EQ(MFB::FolderPart(c.path, '\\') + MFB::FileNamePart(c.path, '\\'), c.path);
    }
}

TEST(PathParts, FixedPathDropsLastFourCharactersWhateverTheyAre) {
    // The count is taken on the file name alone: "take.midi" loses "midi" but keeps its dot, and
    // "songs", with five characters, keeps only "s".
    const std::pair<const char*, const char*> cases[] = {
        {"D:\\Data\\song.mfb", "D:\\Data\\song FIXED.mfb"},
        {"D:\\Data\\SONG.MFB", "D:\\Data\\SONG FIXED.mfb"},
        {"D:\\Data\\take.midi", "D:\\Data\\take. FIXED.mfb"},
        {"D:\\My.Files\\x.mfb", "D:\\My.Files\\x FIXED.mfb"},
        {"D:\\Data\\song FIXED.mfb", "D:\\Data\\song FIXED FIXED.mfb"},
        // Four characters or fewer: kept whole, so that no two such names
        // share one FIXED file.
        {"D:\\Data\\song", "D:\\Data\\song FIXED.mfb"},
        {"D:\\Data\\tune", "D:\\Data\\tune FIXED.mfb"},
        {"D:\\Data\\.mfb", "D:\\Data\\.mfb FIXED.mfb"},
        {"D:\\Data\\ab", "D:\\Data\\ab FIXED.mfb"},
        {"D:\\Data\\Ñanú", "D:\\Data\\Ñanú FIXED.mfb"},
        {"D:\\Data\\songs", "D:\\Data\\s FIXED.mfb"},
        // A letter of several bytes counts as one character.
        {"D:\\Übungen\\Ñandú", "D:\\Übungen\\Ñ FIXED.mfb"},
    };
    for (const auto& [input, fixed] : cases) {
        EXPECT_EQ(FixedPathFor(input, '\\'), fixed) << input;
    }
}

TEST(PathParts, PlatformSeparatorIsTheDefault) {
    // Built from the constant, so the expectations hold whichever separator the platform has.
    const std::string sep(1, MFB::kPathSeparator);
    const std::string path = "data" + sep + "song.mfb";
    EXPECT_EQ(MFB::FileNamePart(path), "song.mfb");
    EXPECT_EQ(MFB::FolderPart(path), "data" + sep);
    EXPECT_EQ(FixedPathFor(path), "data" + sep + "song FIXED.mfb");
}

}  // namespace
}  // namespace seqwright
