/*
 * Runs WalkChunks over small images built in memory and compares what it reports with the offsets
 * expected. Walk collects the calls to the handler, which say where each chunk starts; Observed
 * collects the observer's events, which also tell the claimed lengths, the places of damage and
 * how the walk ended. The expected numbers rest on the sizes the builders give: 14 bytes for a
 * header, 20 for a default track (8 of id and length, 12 of data) and 24 for a default trailer.
 */
#include "ChunkWalk.h"

#include <gtest/gtest.h>

#include "ChunkBuilder.h"
#include "RecordingDisplay.h"
#include "RecordingObserver.h"

namespace seqwright {
namespace {

using test::Bytes;
using test::Cat;

struct Call {
    char kind;  // 'T' track, 'H' header, 'P' trailer
    std::int32_t offset;
    // Lets whole vectors be compared, so a missing, extra or misordered call fails a test as
    // surely as a wrong offset.
    bool operator==(const Call&) const = default;
};

// GoogleTest prints a failing Call through this, as T@14. It has to stay in Call's namespace to be
// found.
std::ostream& operator<<(std::ostream& out, const Call& call) {
    return out << call.kind << '@' << call.offset;
}

// One list for all three callbacks, so that the order between kinds is checked too.
class RecordingHandler : public ChunkHandler {
  public:
    void TrackFound(std::int32_t offset) override { calls.push_back({'T', offset}); }
    void HeaderFound(std::int32_t offset) override { calls.push_back({'H', offset}); }
    void TrailerFound(std::int32_t offset) override { calls.push_back({'P', offset}); }
    std::vector<Call> calls;
};

// A test that looks at the display passes its own; otherwise a throwaway one serves. No observer
// is given, so these tests also cover the walk without one.
std::vector<Call> Walk(const Bytes& image, test::RecordingDisplay* display = nullptr) {
    test::RecordingDisplay own;
    RecordingHandler handler;
    WalkChunks(image, static_cast<std::int32_t>(image.size()), handler, display ? *display : own);
    return handler.calls;
}

// The calls a sound image gives: each chunk at its own offset.
std::vector<Call> CallsOf(const Bytes& image) {
    // Follows the lengths with no search or recovery, so it fits undamaged images alone: an id
    // that is neither MTrk nor MThd counts as a trailer, and a wrong length would lead it astray.
    std::vector<Call> calls;
    std::size_t at = 0;
    while (at + 8 <= image.size()) {
        const std::string id(image.begin() + at, image.begin() + at + 4);
        calls.push_back({id == "MTrk"   ? 'T'
                         : id == "MThd" ? 'H'
                                        : 'P',
                         static_cast<std::int32_t>(at)});
        if (id == "MPly") break;
        // Id and length take 8 bytes, then comes the data: a header at 0 with length 6 leads to
        // 14.
        at += 8 + ((image[at + 4] << 24) | (image[at + 5] << 16) | (image[at + 6] << 8) |
                   image[at + 7]);
    }
    return calls;
}

TEST(ChunkWalk, SoundSequenceGivesEveryChunkAtItsOffsetAndStopsAtTrailer) {
    const Bytes image =
        Cat({test::Sequence(17), test::Sequence(17, 5), test::Trailer(), test::Sequence(17, 9)});
    const auto calls = Walk(image);
    // Sequence(17) is a header and 17 tracks, so two of them and the trailer make 37 calls.
    ASSERT_EQ(calls.size(), 1u + 17 + 1 + 17 + 1);
    EXPECT_EQ(calls[0], (Call{'H', 0}));
    EXPECT_EQ(calls[1], (Call{'T', 14}));
    EXPECT_EQ(calls, CallsOf(image));
    EXPECT_EQ(calls.back().kind, 'P');  // the sequence after the trailer is never looked at
}

TEST(ChunkWalk, ForeignBytesAtStartAreScannedFromOffsetOne) {
    // "MThd" one byte in: at offset 0 the walk sees "xMTh".
    const Bytes image = Cat({{'x'}, test::Header(), test::Track(), test::Trailer()});
    EXPECT_EQ(Walk(image), (std::vector<Call>{{'H', 1}, {'T', 15}, {'P', 15 + 20}}));
}

TEST(ChunkWalk, LengthTooShortSearchesOnFromChunkStart) {
    const Bytes track = test::ChunkWithLength("MTrk", 2, test::Filler(12));
    const Bytes image = Cat({test::Header(), track, test::Track(), test::Trailer()});
    // The track at 14 claims 2 bytes, which leads to 14 + 8 + 2 = 24, inside its own data. The
    // search restarts at 15 and meets the next track at 34.
    EXPECT_EQ(Walk(image), (std::vector<Call>{{'H', 0}, {'T', 14}, {'T', 34}, {'P', 54}}));
}

TEST(ChunkWalk, LengthTooLongGoesBackToFirstIdAfterChunkStart) {
    // The first track claims to reach into the third one's data.
    const Bytes image =
        Cat({test::Header(), test::ChunkWithLength("MTrk", 12 + 20 + 6, test::Filler(12)),
             test::Track(), test::Track(), test::Trailer()});
    test::RecordingDisplay display;
    const auto calls = Walk(image, &display);
    EXPECT_EQ(calls, (std::vector<Call>{{'H', 0}, {'T', 14}, {'T', 34}, {'T', 54}, {'P', 74}}));
    // The step after the long track looks at offset 60, then the walk goes back to 34.
    ASSERT_GE(display.percents.size(), 4u);
    // The image has 98 bytes, so offset 60 shows as 61% and offset 34 as 34%: the percentage may
    // fall during a walk.
    EXPECT_GT(std::stoi(display.percents[2]), std::stoi(display.percents[3]));
}

TEST(ChunkWalk, ZeroLengthMovesOnEightBytes) {
    const Bytes image =
        Cat({test::Header(), test::Chunk("MTrk", {}), test::Track(), test::Trailer()});
    // The empty track is still reported, and its 8 bytes of id and length carry the walk from 14
    // to 22, so a zero length cannot hold it in place.
    EXPECT_EQ(Walk(image), (std::vector<Call>{{'H', 0}, {'T', 14}, {'T', 22}, {'P', 42}}));
}

TEST(ChunkWalk, IdsAreCaseSensitive) {
    const Bytes image = Cat({test::Chunk("mthd", test::Filler(6)),
                             test::Chunk("MTHD", test::Filler(6)), test::Track(), test::Trailer()});
    // Neither spelling counts as an id, so the search that starts at offset 1 runs over both
    // 14-byte chunks to the track at 28.
    EXPECT_EQ(Walk(image), (std::vector<Call>{{'T', 28}, {'P', 48}}));
}

TEST(ChunkWalk, EndsWithoutTrailerOrKnownId) {
    struct Case {
        const char* what;
        Bytes image;
        std::vector<Call> calls;
    };
    // An id is reported before its length is needed: the header cut short and the trailer id in
    // the last four bytes both give a call. Fewer than four bytes left can hold no id, so the walk
    // ends there quietly.
    const Case cases[] = {
        {"no trailer", Cat({test::Header(), test::Track()}), {{'H', 0}, {'T', 14}}},
        {"length past the end, no id after the chunk's start",
         Cat({test::Header(), test::ChunkWithLength("MTrk", 1000, test::Filler(4))}),
         {{'H', 0}, {'T', 14}}},
        {"length ending exactly at the end, then nothing",
         Cat({test::Header(), test::ChunkWithLength("MTrk", 6, test::Filler(6))}),
         {{'H', 0}, {'T', 14}}},
        {"only foreign bytes", test::Filler(100), {}},
        {"one byte", {'M'}, {}},
        {"header cut short", {'M', 'T', 'h', 'd', 0, 0}, {{'H', 0}}},
        {"id at the very end", Cat({test::Filler(5), {'M', 'P', 'l', 'y'}}), {{'P', 5}}},
        {"length lands two bytes before the end",
         Cat({test::Header(), test::Chunk("MTrk", test::Filler(4)), {'M', 'T'}}),
         {{'H', 0}, {'T', 14}}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Walk(c.image), c.calls) << c.what;
    }
}

// A length past the end is damage like one that points at no id, unless
// nothing known follows: then the file is cut short and the walk ends.
TEST(ChunkWalk, LengthPastTheEndScansForTheNextId) {
    struct Case {
        const char* what;
        Bytes image;
        std::vector<Call> calls;
    };
    // In each case the search starts one byte after the damaged chunk's start, so it finds an id
    // right behind the data really there: 14 + 8 + 4 = 26 in the first. Lengths with the top bit
    // set must count as huge, not as negative, or the walk would step backwards.
    const Case cases[] = {
        {"past the end",
         Cat({test::Header(), test::ChunkWithLength("MTrk", 1000, test::Filler(4)),
              test::Trailer()}),
         {{'H', 0}, {'T', 14}, {'P', 26}}},
        {"the top bit set",
         Cat({test::Header(), test::ChunkWithLength("MTrk", 0x80000000u, test::Filler(4)),
              test::Track(), test::Trailer()}),
         {{'H', 0}, {'T', 14}, {'T', 26}, {'P', 46}}},
        {"the largest length, at the start",
         Cat({test::ChunkWithLength("MTrk", 0xFFFFFFFFu, {}), test::Trailer()}),
         {{'T', 0}, {'P', 8}}},
        {"the next id found, then the end without a trailer",
         Cat({test::Header(), test::ChunkWithLength("MTrk", 500, test::Filler(3)), test::Track(),
              test::Filler(2)}),
         {{'H', 0}, {'T', 14}, {'T', 25}}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Walk(c.image), c.calls) << c.what;
    }
}

TEST(ChunkWalk, ShowsPercentThenRepaintAtEveryStep) {
    const Bytes image = Cat({test::Sequence(2), test::Trailer()});
    test::RecordingDisplay display;
    Walk(image, &display);
    // Four steps (header, two tracks, trailer) with two events each. The text has to come before
    // the repaint, or the old percentage would be drawn.
    ASSERT_EQ(display.events.size(), 2u * 4);
    for (std::size_t i = 0; i < display.events.size(); i += 2) {
        EXPECT_EQ(display.events[i].rfind("percent ", 0), 0u);
        EXPECT_EQ(display.events[i + 1], "repaint percent");
    }
    EXPECT_EQ(display.percents.front(), "0%");
}

std::vector<std::string> Observed(const Bytes& image) {
    test::RecordingDisplay display;
    RecordingHandler handler;
    test::RecordingObserver observer;
    WalkChunks(image, static_cast<std::int32_t>(image.size()), handler, display, &observer);
    return observer.events;
}

TEST(ChunkWalkObserver, HearsEveryChunkEveryPlaceOfDamageAndTheEnd) {
    const Bytes image = Cat({test::Filler(3), test::Header(),
                             test::ChunkWithLength("MTrk", 2, test::Filler(12)),  // too short
                             test::ChunkWithLength("MTrk", 12 + 20 + 6, test::Filler(12)),
                             test::Track(), test::Track(), test::Trailer()});
    // A damage event names the offset where no id was found, the chunk that led there, where the
    // search began and what it found. The track at 17 claims 2, so the walk lands on 27, searches
    // from 18 and finds 37. At offset 0 no chunk came before, hence "after none".
    EXPECT_EQ(Observed(image), (std::vector<std::string>{
                                   "start 121",
                                   "damage at 0 after none scan 1 found 3",
                                   "chunk MThd@3 claims 6",
                                   "chunk MTrk@17 claims 2",
                                   "damage at 27 after MTrk@17 claims 2 scan 18 found 37",
                                   "chunk MTrk@37 claims 38",
                                   "damage at 83 after MTrk@37 claims 38 scan 38 found 57",
                                   "chunk MTrk@57 claims 12",
                                   "chunk MTrk@77 claims 12",
                                   "chunk MPly@97 claims 16",
                                   "end trailer 97",
                               }));
}

TEST(ChunkWalkObserver, HearsHowAWalkWithoutTrailerEnds) {
    struct Case {
        const char* what;
        Bytes image;
        std::vector<std::string> events;
    };
    // Lengths past the image are told in full: 14 + 8 + 4294967295 = 4294967317, which would wrap
    // to 21 in 32 bits. With no id behind such a chunk the walk ends as past-image, without a
    // damage event; a landing inside the image reports the damage first, then ends as no-id. A
    // length field cut short is claimed as none.
    const Case cases[] = {
        {"length past the end",
         Cat({test::Header(), test::ChunkWithLength("MTrk", 1000, test::Filler(4))}),
         {"start 26", "chunk MThd@0 claims 6", "chunk MTrk@14 claims 1000", "end past-image 1022"}},
        {"largest length: the true place, unclamped",
         Cat({test::Header(), test::ChunkWithLength("MTrk", 0xFFFFFFFFu, test::Filler(4))}),
         {"start 26", "chunk MThd@0 claims 6", "chunk MTrk@14 claims 4294967295",
          "end past-image 4294967317"}},
        {"length past the end, then a trailer",
         Cat({test::Header(), test::ChunkWithLength("MTrk", 0xFFFFFFF0u, test::Filler(4)),
              test::Trailer(0)}),
         {"start 34", "chunk MThd@0 claims 6", "chunk MTrk@14 claims 4294967280",
          "damage at 4294967302 after MTrk@14 claims 4294967280 scan 15 found 26 past-end",
          "chunk MPly@26 claims 0", "end trailer 26"}},
        {"header cut short",
         Cat({test::Header(), {'M', 'T', 'r', 'k', 0, 0}}),
         {"start 20", "chunk MThd@0 claims 6", "chunk MTrk@14 claims none", "end header-cut 14"}},
        {"no further id",
         Cat({test::Header(), test::ChunkWithLength("MTrk", 2, test::Filler(12))}),
         {"start 34", "chunk MThd@0 claims 6", "chunk MTrk@14 claims 2",
          "damage at 24 after MTrk@14 claims 2 scan 15 found none", "end no-id 24"}},
        {"only foreign bytes",
         test::Filler(9),
         {"start 9", "damage at 0 after none scan 1 found none", "end no-id 0"}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Observed(c.image), c.events) << c.what;
    }
}

TEST(PercentText, TruncatesNeverRoundsUp) {
    // Position 2 of 300 is 0.67 percent and 299 is 99.67; both lose the fraction, so 100% cannot
    // show before the end is reached.
    const std::pair<std::int32_t, const char*> cases[] = {
        {0, "0%"}, {2, "0%"}, {4, "1%"}, {150, "50%"}, {299, "99%"}};
    for (const auto& [position, text] : cases) {
        char buffer[8];
        EXPECT_EQ(PercentText(position, 300, buffer), text) << position;
    }
    char buffer[8];
    // Position times 100 does not fit in 32 bits here, so the calculation needs a wider type.
    EXPECT_EQ(PercentText(0x7FFFFFFE, 0x7FFFFFFF, buffer), "99%");
}

}  // namespace
}  // namespace seqwright
