/*
 * Runs the command line with --playable on a small bank and checks what it prints and which files
 * it leaves, then checks the wording of single "Saved" lines against accounts filled in by hand.
 * The fixture's tests share one input of three sequences with 17, 16 and 17 tracks, of which the
 * second is dropped. Run keeps the exit status in the fixture and hands back the printed text,
 * while Notice and Summary build the text expected around the copies' lines. The table test at the
 * end needs no file, since it calls PlayableLine directly.
 */
#include "PlayableLines.h"

#include <sstream>

#include <gtest/gtest.h>

#include "CliApp.h"
#include "FileSystem.h"
#include "MidiBuilder.h"
#include "TempFolder.h"

namespace seqwright {
namespace {

using test::Cat;

// The path goes through PathForNotice here, while the "Saved" lines quote it as it stands, so the
// two must not be built by the same helper.
std::string Notice(int chunk, int tracks, const std::string& path) {
    return "Error found in chunk " + std::to_string(chunk) + "; only " + std::to_string(tracks) +
           " tracks. Sequence will be deleted from FIXED file but will be retained as file \"" +
           fs::PathForNotice(path) + "\"\n";
}

class PlayableCli : public ::testing::Test {
  protected:
    // Anything on the error stream fails the calling test, even one that ignores the returned
    // text. Each call overwrites status.
    std::string Run(const std::vector<std::string>& args) {
        std::ostringstream out, err;
        status = cli::RunCli(args, out, err, false);
        EXPECT_EQ(err.str(), "");
        return out.str();
    }
    // The headers argument counts dropped sequences too: the tests pass 3 although one of the
    // three is deleted from the FIXED file.
    std::string Summary(const std::string& input, int headers) {
        return input + " has been converted to " + folder.PathOf("bad FIXED.mfb") +
               ".\nTrack Count: 17\nHeader Count: " + std::to_string(headers) + "\n";
    }

    // Must stay declared before input, whose initializer writes into it: members are initialized
    // in the order of their declaration.
    test::TempFolder folder;
    const std::string input =
        folder.Write("bad.mfb", Cat({test::RealSequence(17, 1).Joined(), test::RealSequence(16, 2).Joined(),
                                     test::RealSequence(17, 3).Joined(), test::Trailer()}));
    // Starts at a value no test expects, so a check made before Run fails.
    int status = -1;
};

TEST_F(PlayableCli, EachCopyIsToldAfterItsSequencesNotice) {
    const std::string out = Run({"--playable", input});
    EXPECT_EQ(status, 1);
    EXPECT_EQ(out, Notice(2, 16, folder.PathOf("smf_2.mid")) + "Saved \"" +
                       folder.PathOf("smf_2 playable.mid") + "\": 16 tracks.\n" +
                       Summary(input, 3));
    // The whole folder is compared, which also shows that the kept sequences 1 and 3 got no copy.
    // A space sorts before a full stop, hence "smf_2 playable.mid" ahead of "smf_2.mid".
    EXPECT_EQ(folder.Names(), (std::vector<std::string>{"bad FIXED.mfb", "bad.mfb",
                                                        "smf_2 playable.mid", "smf_2.mid"}));
}

TEST_F(PlayableCli, WithCreate1SeqAKeptSequencesCopyIsToldInItsPlace) {
    const std::string out = Run({"--create-1-seq", "--playable", input});
    const auto saved = [&](int n, int tracks) {
        return "Saved \"" + folder.PathOf("smf_" + std::to_string(n) + " playable.mid") + "\": " +
               std::to_string(tracks) + " tracks.\n";
    };
    // Kept sequences give no notice, so their copies' lines stand alone, in the order of the
    // sequences and not gathered at the end.
    EXPECT_EQ(out, saved(1, 17) + Notice(2, 16, folder.PathOf("smf_2.mid")) + saved(2, 16) +
                       saved(3, 17) + Summary(input, 3));
}

TEST_F(PlayableCli, JsonPrintsNoLineButWritesTheCopies) {
    const std::string out = Run({"--json", "--playable", input});
    // The text looked for ends in a bare quotation mark. Inside a JSON string that mark would
    // carry a backslash, so a match could only come from a plain line.
    EXPECT_EQ(out.find("Saved \""), std::string::npos);
    EXPECT_TRUE(folder.Exists("smf_2 playable.mid"));
}

TEST_F(PlayableCli, WithoutTheOptionNoCopy) {
    Run({input});
    EXPECT_FALSE(folder.Exists("smf_2 playable.mid"));
}

// Each case sets just the fields its line needs and leaves the others at their defaults. Tracks
// are told from 1, so tracks[8] is "track 9". A count of one takes the singular.
TEST(PlayableLine, SaysWhatTheCopyHolds) {
    const auto tracks = [](int count) { return std::vector<TrackSalvage>(static_cast<std::size_t>(count)); };
    struct Case {
        SalvageAccount account;
        const char* line;
    };
    std::vector<Case> cases;
    {
        SalvageAccount a;
        a.tracks = tracks(16);
        a.tracks[8].cut = true;
        a.tracks[8].cutAt = 51234;
        a.foreignBytes = 81;
        cases.push_back({a, "16 tracks; track 9 cut short at offset 51234; 81 foreign bytes left out."});
    }
    {
        SalvageAccount a;
        a.tracks = tracks(1);
        a.divisionReplaced = true;
        a.foreignBytes = 1;
        cases.push_back({a, "1 track; division 0 replaced by 96 ticks per quarter note; 1 foreign byte left out."});
    }
    {
        SalvageAccount a;
        a.tracks = tracks(17);
        a.tracks[4].idRecovered = true;
        a.tracks[4].offset = 900;
        a.tracks[16].cut = true;
        a.tracks[16].cutAt = 2000;
        cases.push_back({a, "17 tracks; track 5 recovered from a damaged id at offset 900; track 17 cut "
                            "short at offset 2000."});
    }
    {
        SalvageAccount a;
        a.formatReplaced = true;
        a.originalFormat = 0;
        a.tracks = tracks(2);
        cases.push_back({a, "2 tracks; format 0 replaced by 1."});
    }
    {
        SalvageAccount a;
        // The missing header takes over the wording: divisionReplaced is set as well, yet no
        // "division replaced" part appears.
        a.headerMissing = true;
        a.divisionReplaced = true;
        a.tracks = tracks(2);
        cases.push_back({a, "2 tracks; no header chunk of its own, so format 1 at 96 ticks per quarter note."});
    }
    {
        SalvageAccount a;
        a.tracks = tracks(10);
        a.tracks[8].gaps = {{51200, 512, 212}};
        a.tracks[8].timeRestored = true;
        a.tracks[9].headerWiped = true;
        // A gap holds its offset, its length, the events resumed after it and, optionally, a
        // restored status. The low four bits of 0x93 are 3, told as channel 4.
        a.tracks[9].gaps = {{52000, 40, 30, 0x93}, {53000, 1, 17}};
        a.tracks[9].strayBytes = 2;
        a.tracks[9].statusesWritten = 1;
        cases.push_back({a, "10 tracks; track 9: 512 bytes of damage at offset 51200 left out, 212 "
                            "events resumed, time restored; track 10, found without its header: 40 "
                            "bytes of damage at offset 52000 left out, 30 events resumed as notes "
                            "on channel 4, 1 byte of "
                            "damage at offset 53000 left out, 17 events resumed, time not restored; "
                            "track 10: 2 stray system bytes left out; track 10: 1 event after a meta "
                            "or sysex event given its status byte."});
    }
    {
        // Past eight places of damage, a track is told in sums.
        SalvageAccount a;
        a.tracks = tracks(1);
        // The gaps start at 1000, 1100 and so on to 1800, each 4 bytes long: 36 bytes in all, the
        // last one at 1803, and 9 times 10 events. The one with status 0x90 gives "after 1 of
        // them".
        for (int g = 0; g < 9; ++g)
            a.tracks[0].gaps.push_back(
                {1000 + 100 * g, 4, 10, g == 3 ? std::uint8_t{0x90} : std::uint8_t{0}});
        cases.push_back({a,
                         "1 track; track 1: 9 places of damage left out, 36 bytes in all from "
                         "offset 1000 to 1803, 90 events resumed (after 1 of them as notes on a "
                         "restored status), time not restored."});
    }
    {
        SalvageAccount a;
        a.tracks = tracks(17);
        a.headerIdRecovered = true;
        a.headerOffset = 0;
        // A division without divisionReplaced is not mentioned in the line.
        a.division = 480;
        cases.push_back({a, "17 tracks; header chunk recovered from a damaged id at offset 0."});
    }
    {
        SalvageAccount a;
        a.tracks = tracks(17);
        a.sequencesApart = {3056};
        cases.push_back({a, "17 tracks; a whole sequence inside a track's length at offset 3056, in a "
                            "copy of its own."});
    }
    {
        SalvageAccount a;
        cases.push_back({a, "the header alone, no track."});
    }
    {
        SalvageAccount a;
        a.tracks = tracks(32767);
        a.tracksLeftOut = 3;
        cases.push_back(
            {a, "32767 tracks; 3 further tracks left out: a playable copy holds at most 32767."});
    }
    for (const Case& c : cases) {
        // PlayableLine returns no line break; the command line's output above has one after each
        // such line.
        EXPECT_EQ(report::PlayableLine("/music/smf_2 playable.mid", c.account),
                  std::string("Saved \"/music/smf_2 playable.mid\": ") + c.line);
    }
}

}  // namespace
}  // namespace seqwright
