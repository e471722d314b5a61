// MIDI files through the command line: each kind of damage a small file
// built here, its summary, its exit status, and a repaired file that a
// strict reader reads with the events that survive; files that are not MIDI.

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "ChunkBuilder.h"
#include "CliRun.h"
#include "MidiBuilder.h"
#include "StrictMidiReader.h"
#include "TempFolder.h"

namespace seqwright {
namespace {

using json = nlohmann::json;
using test::Bytes;
using test::Cat;

bool Has(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

// Built on the first call and then shared by reference, so offsets worked out in separate calls
// agree. The tests count on four tracks, and on the third having at least twelve events, several
// of them in running status; a change to the arguments moves what the damage below hits.
const test::MidiSequence& Song() {
    static const test::MidiSequence song = test::RealSequence(4, 3);
    return song;
}

int EventsOf(const test::MidiSequence& song) {
    int events = 0;
    for (const auto& track : song.tracks) events += static_cast<int>(track.eventEnds.size());
    return events;
}

// The song with one track's data changed (its chunk length following).
Bytes WithTrack(std::size_t index, const Bytes& data) {
    // The copy is changed, so the shared song stays whole. Its eventEnds still describes the old
    // data and is no guide to offsets in the result.
    test::MidiSequence song = Song();
    song.tracks[index].data = data;
    return song.Joined();
}

// Track 2's data with bytes put in after its event `event`.
Bytes Inserted(std::size_t event, const Bytes& bytes) {
    Bytes data = Song().tracks[2].data;
    // eventEnds[event] is the offset just past that event, counted from 0, so the new bytes land
    // between it and the next one. They have to begin with a delta time of their own, and a next
    // event in running status now follows them.
    const auto at = data.begin() + static_cast<std::ptrdiff_t>(Song().tracks[2].eventEnds[event]);
    data.insert(at, bytes.begin(), bytes.end());
    return WithTrack(2, data);
}

// The offset of track chunk `index` in the joined song.
std::size_t TrackAt(std::size_t index) {
    // The result is the offset of the chunk's id: the length field starts 4 bytes on and the
    // events 8 bytes on. The index counts from 0 while the summaries count from 1, so TrackAt(2)
    // is where "track 3" begins.
    std::size_t at = Song().header.size();
    for (std::size_t t = 0; t < index; ++t) at += Song().TrackChunk(t).size();
    return at;
}

// The bytes come in by value, so the change works on a copy and the caller's song can be used
// again for the next case.
Bytes Spoilt(Bytes bytes, const std::function<void(Bytes&)>& change) {
    change(bytes);
    return bytes;
}

Bytes Riff(const Bytes& midi) {
    // RIFF sizes are stored lowest byte first, the reverse of the lengths in MIDI chunks.
    const auto little = [](std::uint32_t value) {
        return Bytes{static_cast<std::uint8_t>(value), static_cast<std::uint8_t>(value >> 8),
                     static_cast<std::uint8_t>(value >> 16), static_cast<std::uint8_t>(value >> 24)};
    };
    // The outer size counts what follows its own field: "RMID", "data" and the inner size make 12
    // bytes, then the song. A song of 100 bytes gives 112 outside and 100 inside.
    return Cat({{'R', 'I', 'F', 'F'}, little(static_cast<std::uint32_t>(midi.size() + 12)),
                {'R', 'M', 'I', 'D', 'd', 'a', 't', 'a'}, little(static_cast<std::uint32_t>(midi.size())),
                midi});
}

// Every LF byte given a CR before it, as a text-mode transfer does. The
// division 10 puts an LF into the header.
Bytes TextModeSent() {
    test::MidiSequence song = Song();
    song.header = test::MidiHeader(4, 10);
    Bytes sent;
    // The CRs go in after the chunks are joined, so the chunk lengths still count the bytes
    // without them. A reader that trusts the lengths as they stand ends each track too early by
    // the number of CRs in it.
    for (const std::uint8_t byte : song.Joined()) {
        if (byte == '\n') sent.push_back('\r');
        sent.push_back(byte);
    }
    return sent;
}

// One damaged file and what its repair must show. The name is also the stem of the input and of
// its outputs, and the cases share one folder, so each name has to be different.
struct Case {
    const char* name;
    Bytes bytes;
    std::string said;   // in the summary
    int eventsLost;     // of the song's events, at most
    // The number of repaired files expected; each further one has its number in its name, from 2
    // on.
    int outputs = 1;
    int eventsAdded = 0;  // events put in with the damage
    Bytes kept = {};      // a chunk of another kind, kept after the tracks
};

// The framework builds a new fixture for each test, so the folder is shared within a test only.
// Tests that check a folder's whole list of names make a separate one for each case.
class MidiRepairTest : public ::testing::Test {
  protected:
    test::TempFolder folder;
};

// Each case is written to disk, repaired by the command and judged three ways: by the words of the
// summary, by a strict reading of every output with its events counted, and by a second run on the
// first output, which must find nothing left to repair.
TEST_F(MidiRepairTest, EveryKindOfDamageIsSaidAndRepaired) {
    const Bytes song = Song().Joined();
    // Sixteen bytes with no chunk id among them; the summaries expected below name that length.
    const Bytes page = {'<', 'h', 't', 'm', 'l', '>', '4', '0', '4', '<', '/', 'h', 't', 'm', 'l', '>'};
    // A chunk is 8 bytes of id and length and then its data, hence the 12 bytes expected for this
    // one and the 10 for the next.
    const Bytes vendor = test::Chunk("XFIH", {1, 2, 3, 4});
    // The id of an All Sequence file's trailer ends nothing in a MIDI file.
    const Bytes trailerId = test::Chunk("MPly", {5, 6});
    const std::size_t track2 = TrackAt(2);
    const auto before2 = [&](const Bytes& chunk) {
        return Cat({Bytes(song.begin(), song.begin() + static_cast<std::ptrdiff_t>(track2)), chunk,
                    Bytes(song.begin() + static_cast<std::ptrdiff_t>(track2), song.end())});
    };
    // Offset track2 + 7 is the lowest byte of the big-endian chunk length, so adding 40 or taking
    // away 30 alters the length without moving any data. The case "above 127" sets the last byte
    // of event 10, a data byte, to 0x85. The case "cut" may lose 20 events because the shortest
    // event takes two bytes, a delta time and one data byte in running status, so 40 bytes hold no
    // more than that.
    const Case cases[] = {
        {"count", Cat({test::MidiHeader(9), Bytes(song.begin() + 14, song.end())}),
         "the header at 0 counts 9 tracks, the file holds 4: the count corrected", 0},
        {"long", Spoilt(song, [&](Bytes& b) { b[track2 + 7] += 40; }),
         "track 3: its chunk at " + std::to_string(track2), 0},
        {"short", Spoilt(song, [&](Bytes& b) { b[track2 + 7] -= 30; }),
         "the length corrected", 0},
        {"before", Cat({page, song}), "16 bytes before the first chunk, kept out", 0},
        {"between", Cat({Bytes(song.begin(), song.begin() + static_cast<std::ptrdiff_t>(track2)), page,
                         Bytes(song.begin() + static_cast<std::ptrdiff_t>(track2), song.end())}),
         "16 bytes between chunks at " + std::to_string(track2) + ", kept out", 0},
        {"after", Cat({song, page}), "16 bytes after the last chunk at " + std::to_string(song.size()), 0},
        {"no end", WithTrack(2, Bytes(Song().tracks[2].data.begin(), Song().tracks[2].data.end() - 4)),
         "track 3 has no End of Track: one added", 0},
        {"cut", Bytes(song.begin(), song.end() - 40), "the file is cut short at " + std::to_string(song.size() - 40), 20},
        {"header lost", Spoilt(song, [&](Bytes& b) { std::fill_n(b.begin() + static_cast<std::ptrdiff_t>(track2), 8, 0); }),
         "track 3, found by its events at " + std::to_string(track2) + " without its chunk header", 0},
        {"stray", Inserted(10, {0x00, 0xF8, 0x00, 0xFE}),
         "track 3: 2 system common or real-time bytes, the first at", 0},
        {"status after meta", Inserted(10, {0x00, 0xFF, 0x01, 0x01, 'a'}),
         "in running status right after a meta or sysex event", 0, 1, 1},
        {"above 127", Spoilt(song, [&](Bytes& b) { b[track2 + 8 + Song().tracks[2].eventEnds[10] - 1] = 0x85; }),
         "track 3: 1 channel message with a data byte above 127", 1},
        {"rmid", Riff(song), "a RIFF RMID wrapper", 0},
        {"two headers", Cat({song, song}), "a further header chunk at " + std::to_string(song.size()) +
                                               ": its sequence written as \"", 0, 2},
        {"vendor chunk", before2(vendor),
         "a chunk of another kind, \"XFIH\", 12 bytes at " + std::to_string(track2) +
             ": kept as it stands, after the tracks", 0, 1, 0, vendor},
        {"trailer id", before2(trailerId), "a chunk of another kind, \"MPly\", 10 bytes at " +
                                              std::to_string(track2), 0, 1, 0, trailerId},
        {"text mode", TextModeSent(), "a CR put before every LF", 0},
    };
    const int events = EventsOf(Song());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string input = folder.Write(std::string(c.name) + ".mid", c.bytes);
        const test::CliRun run = test::RunCliWith({input});
        // The exit status is 0 for a well-formed file, 1 for a repaired one and 2 for a failure,
        // as the tests below show for each.
        EXPECT_EQ(run.status, 1) << run.err;
        EXPECT_TRUE(Has(run.out, input + " has been repaired as \"" + folder.PathOf(std::string(c.name) + " repaired.mid") + '"')) << run.out;
        EXPECT_TRUE(Has(run.out, c.said)) << run.out;
        // The repair goes to a new file; the damaged input must keep its bytes.
        EXPECT_EQ(test::ReadBytes(input), c.bytes);
        // Each output is held to the whole song by itself: with two headers, both "two headers
        // repaired.mid" and "two headers repaired 2.mid" must have its events.
        for (int n = 1; n <= c.outputs; ++n) {
            const std::string name = std::string(c.name) + " repaired" + (n > 1 ? " " + std::to_string(n) : "") + ".mid";
            Bytes written = test::ReadBytes(folder.PathOf(name));
            const Bytes& tail = c.kept;
            // This has to stop the test when it fails, since the subtraction below would otherwise
            // step back past the start of the file.
            ASSERT_GE(written.size(), tail.size());
            const auto tailAt = written.end() - static_cast<std::ptrdiff_t>(tail.size());
            EXPECT_EQ(Bytes(tailAt, written.end()), tail) << name;
            // The kept chunk has been compared, so it is taken off and the strict reader gets the
            // header and tracks alone. Where no chunk is expected the tail is empty and nothing is
            // erased.
            written.erase(tailAt, written.end());
            test::StrictFile read;
            EXPECT_EQ(test::ReadStrictly(written, &read), "") << name;
            int kept = 0;
            for (const auto& track : read.tracks) kept += track.events;
            // The two bounds catch both lost and invented events. With no loss allowed and one
            // event put in, as in "status after meta", the count may be the song's or one more.
            EXPECT_GE(kept, events - c.eventsLost) << name;
            EXPECT_LE(kept, events + c.eventsAdded) << name;
        }
        // A file repaired is well formed.
        const test::CliRun again = test::RunCliWith({folder.PathOf(std::string(c.name) + " repaired.mid")});
        EXPECT_EQ(again.status, 0) << again.out << again.err;
    }
}

// A karaoke file's repair stays a karaoke file, which players know by its
// extension; the other kinds become plain .mid files.
TEST_F(MidiRepairTest, AKaraokeFileIsRepairedAsOneAndTheOthersAsMid) {
    const Bytes song = Song().Joined();
    // Two whole songs in a row, each with its own header, make two outputs, so the extension is
    // checked on the numbered name too.
    const Bytes twice = Cat({song, song});
    // The input's extension is matched whatever its case, and the output's is written in lower
    // case: "take.KAR" gives "take repaired.kar".
    for (const auto& [name, outputs] : std::vector<std::pair<std::string, std::vector<std::string>>>{
             {"take.KAR", {"take repaired.kar", "take repaired 2.kar"}},
             {"song.midi", {"song repaired.mid", "song repaired 2.mid"}},
             {"b.rmi", {"b repaired.mid", "b repaired 2.mid"}}}) {
        SCOPED_TRACE(name);
        test::TempFolder alone;
        const std::string input = alone.Write(name, twice);
        const test::CliRun run = test::RunCliWith({input});
        EXPECT_EQ(run.status, 1) << run.err;
        std::vector<std::string> expected = outputs;
        expected.push_back(name);
        // The whole list is compared, so a stray file fails the test as well. A space sorts before
        // a dot, which puts "song repaired 2.mid" before "song repaired.mid", and that before
        // "song.midi".
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(alone.Names(), expected);
        // Repaired files are outputs: a folder's walk leaves them out.
        const test::CliRun again = test::RunCliWith({"-r", alone.PathOf("")});
        // Three files are in the folder by now. Had the walk taken in the two outputs, they would
        // have been counted as 2 well formed. The input is repaired afresh, as outputs left by an
        // earlier command do not stop it.
        EXPECT_TRUE(Has(again.out, "Totals: 0 well formed, 1 repaired, 0 failed.")) << again.out;
    }
}

TEST_F(MidiRepairTest, AWellFormedFileGetsOneLineAndNoOutput) {
    const Bytes song = Song().Joined();
    // A chunk of another kind after the last track is no damage, unlike the one put between two
    // tracks in the test above.
    const Bytes karaoke = Cat({song, test::Chunk("XFKM", {'l', 'a'})});
    for (const auto& [name, bytes] : std::vector<std::pair<std::string, Bytes>>{
             {"song.mid", song}, {"SONG.MIDI", song}, {"take.Kar", karaoke}, {"a.smf", song}, {"b.RMI", song}}) {
        SCOPED_TRACE(name);
        test::TempFolder alone;
        const std::string input = alone.Write(name, bytes);
        // Even with a report asked for, the single line is the whole output.
        const test::CliRun run = test::RunCliWith({"--report", input});
        EXPECT_EQ(run.status, 0);
        EXPECT_EQ(run.out, input + " is well formed: nothing to repair.\n");
        EXPECT_EQ(alone.Names(), std::vector<std::string>{name});
    }
}

// What a killed run left of its repaired files goes at the next run, well
// formed input or not; another input's stays.
TEST_F(MidiRepairTest, WhatAKilledRunLeftGoesAtTheNextRun) {
    // Both are names of outputs of song.mid with a suffix added, one of them numbered. The second
    // suffix is not hexadecimal, so a clean-up that looked for hexadecimal digits only would miss
    // it.
    const std::vector<std::string> left = {"song repaired.mid.partial-0a1b2c3d",
                                           "song repaired 2.mid.partial-k2j4h5g6"};
    // The same suffix under another stem: a clean-up that went by the suffix alone would delete
    // it.
    const std::string other = "tune repaired.mid.partial-0a1b2c3d";
    for (const bool damaged : {false, true}) {
        SCOPED_TRACE(damaged ? "damaged" : "well formed");
        test::TempFolder alone;
        for (const std::string& name : left) alone.Write(name, {'x'});
        alone.Write(other, {'x'});
        const Bytes song = Song().Joined();
        // Four bytes before the header are damage enough for a repair and status 1; without them
        // the run writes no output and must still clear the leftovers.
        const std::string input =
            alone.Write("song.mid", damaged ? Cat({Bytes{'j', 'u', 'n', 'k'}, song}) : song);
        const test::CliRun run = test::RunCliWith({input});
        EXPECT_EQ(run.status, damaged ? 1 : 0) << run.out << run.err;
        for (const std::string& name : left) EXPECT_FALSE(alone.Exists(name)) << name;
        EXPECT_TRUE(alone.Exists(other));
    }
}

// Writes a MIDI variable-length quantity: seven bits to a byte, highest first, with the top bit
// set on every byte but the last. The lowest digit is made first, while the list is empty, and so
// goes without that bit. For 480 it is 0x60, then 3 becomes 0x83 in front of it, giving 83 60. The
// loop runs once even for 0, which gives the single byte 00.
Bytes Quantity(std::uint32_t value) {
    Bytes digits;
    do {
        digits.insert(digits.begin(), static_cast<std::uint8_t>((value & 0x7F) | (digits.empty() ? 0 : 0x80)));
        value >>= 7;
    } while (value != 0);
    return digits;
}

// The delta time of the event starting at `at`, and its length.
std::pair<std::uint32_t, std::size_t> DeltaAt(const Bytes& data, std::size_t at) {
    std::uint32_t delta = 0;
    std::size_t p = at;
    // The reverse of Quantity. The index moves on as each byte is tested, so the last byte is
    // counted too: 83 60 gives 3, then 3 * 128 + 96 = 480, with length 2. There is no check for
    // the end of the data, so the offset must be the start of a whole event.
    do delta = delta << 7 | (data[p] & 0x7Fu);
    while (data[p++] >= 0x80);
    return {delta, p - at};
}

// A channel message with a data byte above 127 is left out alone: the
// event after it gets its time, and its status byte when it ran under it.
TEST_F(MidiRepairTest, AnEventWithADataByteAbove127IsLeftOutAlone) {
    const test::MidiTrackData& track = Song().tracks[2];
    // Event 10 takes its status from an earlier event, so the one after it still has that status
    // when event 10 goes. Event 2 brings its own 0x91, under which the next event runs; leaving it
    // out means writing 0x91 there.
    const struct {
        const char* name;
        std::size_t event;
        Bytes status;  // written before the event after it
    } cases[] = {{"running status", 10, {}}, {"its own status", 2, {0x91}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Bytes spoilt = track.data;
        // Sets the top bit of the event's last byte, a data byte, and leaves its length and the
        // events around it as they were.
        spoilt[track.eventEnds[c.event] - 1] |= 0x80;
        // The end of the event before is the start of this one, so a case cannot name event 0.
        const std::size_t start = track.eventEnds[c.event - 1];
        const std::size_t next = track.eventEnds[c.event];
        const auto [delta, length] = DeltaAt(track.data, start);
        const auto [nextDelta, nextLength] = DeltaAt(track.data, next);
        // The expected track is everything before the dropped event, the two delta times added
        // together, the status if one is needed, and the rest from just past the next event's own
        // delta time. With deltas of 10 and 20 the next event gets 30, and the later ones keep
        // their places in time.
        const Bytes expected = Cat({Bytes(track.data.begin(), track.data.begin() + static_cast<std::ptrdiff_t>(start)),
                                    Quantity(delta + nextDelta), c.status,
                                    Bytes(track.data.begin() + static_cast<std::ptrdiff_t>(next + nextLength),
                                          track.data.end())});
        test::TempFolder alone;
        const std::string input = alone.Write("song.mid", WithTrack(2, spoilt));
        const test::CliRun run = test::RunCliWith({input});
        EXPECT_EQ(run.status, 1) << run.err;
        EXPECT_TRUE(Has(run.out, "track 3: 1 channel message with a data byte above 127")) << run.out;
        const Bytes written = test::ReadBytes(alone.PathOf("song repaired.mid"));
        test::StrictFile read;
        ASSERT_EQ(test::ReadStrictly(written, &read), "");
        ASSERT_EQ(read.tracks.size(), 4u);
        // The 8 bytes of id and length are skipped to compare the data itself. The three undamaged
        // tracks must come through byte for byte.
        for (std::size_t t = 0; t < 4; ++t) {
            const Bytes data(read.tracks[t].chunk.begin() + 8, read.tracks[t].chunk.end());
            EXPECT_EQ(data, t == 2 ? expected : Song().tracks[t].data) << "track " << t + 1;
        }
    }
}

// A spoilt status byte may read as a channel message with a data byte
// above 127 and the track on out of step with the music: the salvage's
// reading then stands, which resumes in step, and nothing is said of a
// data byte above 127.
TEST_F(MidiRepairTest, AClippedReadingOutOfStepIsLeftToTheSalvage) {
    // A drum part with a status byte on every event.
    test::MidiTrackData drums;
    const std::uint8_t keys[] = {0x2E, 0x2A, 0x23, 0x24};
    // Each round is a stroke and its release 46 ticks later, the release being a note-on with
    // velocity 0. That makes 240 events of exactly four bytes, so event n starts at offset 4 * n.
    for (int n = 0; n < 120; ++n) {
        const std::uint8_t key = keys[n % 4];
        for (const auto& event : {Bytes{0x02, 0x99, key, 0x6E}, Bytes{0x2E, 0x99, key, 0x00}}) {
            drums.data.insert(drums.data.end(), event.begin(), event.end());
            drums.eventEnds.push_back(drums.data.size());
        }
    }
    // The End of Track goes into the data but not into eventEnds, so it is not among the events
    // counted below.
    drums.data.insert(drums.data.end(), {0x00, 0xFF, 0x2F, 0x00});
    test::MidiSequence song = test::RealSequence(3, 2);
    song.tracks.push_back(drums);
    // The header has to count the added track, or the count would be a second damage.
    song.header = test::MidiHeader(4);
    int events = 0;
    for (const auto& track : song.tracks) events += static_cast<int>(track.eventEnds.size());
    // The event spoilt is the one after: 101 is a release and 102 a stroke, so both kinds are
    // tried.
    for (const std::size_t event : {std::size_t{100}, std::size_t{101}}) {
        SCOPED_TRACE(event);
        // Event 101 is 2E 99 23 00, and its status at offset 405 becomes 0x25. Read in running
        // status it is a note 25 23; the 00 left over then passes for a delta time, and the next
        // event's 02 99 for two data bytes, the second above 127. From there the reading is out of
        // step.
        test::MidiSequence damaged = song;
        // The status byte of the event after `event` spoilt.
        damaged.tracks.back().data[drums.eventEnds[event] + 1] = 0x25;
        test::TempFolder alone;
        const std::string input = alone.Write("song.mid", damaged.Joined());
        const test::CliRun run = test::RunCliWith({input});
        EXPECT_EQ(run.status, 1) << run.err;
        test::StrictFile read;
        ASSERT_EQ(test::ReadStrictly(test::ReadBytes(alone.PathOf("song repaired.mid")), &read), "");
        int kept = 0;
        for (const auto& track : read.tracks) kept += track.events;
        // Every event, the one whose status byte was spoilt given its status back.
        EXPECT_EQ(kept, events) << run.out;
        EXPECT_FALSE(Has(run.out, "data byte above 127")) << run.out;
    }
}

// A track the file's end cuts keeps every whole event before the cut, read
// as it stands: decoded, the bends met late in it would read as damage in
// places.
// Chords on one channel, then notes on another, each with a pitch bend
// swept down in running status, as a slide guitar over a rhythm part goes.
test::MidiTrackData SlidingData() {
    test::MidiTrackData track;
    // Notes the end of each event as it is added, so eventEnds fits the data without being worked
    // out by hand.
    const auto event = [&track](std::initializer_list<std::uint8_t> bytes) {
        track.data.insert(track.data.end(), bytes.begin(), bytes.end());
        track.eventEnds.push_back(track.data.size());
    };
    event({0x00, 0xC2, 0x2C});
    event({0x00, 0xC3, 0x2C});
    const std::uint8_t chords[][3] = {{0x41, 0x3C, 0x39}, {0x40, 0x3C, 0x37}, {0x41, 0x3E, 0x45}};
    // Only the first note-on and the first note-off of a chord have a status byte; the others run
    // under it. The release comes after 83 60, which is 480 ticks.
    for (int c = 0; c < 36; ++c) {
        const auto& chord = chords[c % 3];
        event({0x00, 0x92, chord[0], 0x5F});
        event({0x00, chord[1], 0x5F});
        event({0x00, chord[2], 0x5F});
        event({0x83, 0x60, 0x82, chord[0], 0x50});
        event({0x00, chord[1], 0x50});
        event({0x00, chord[2], 0x50});
    }
    for (int n = 0; n < 8; ++n) {
        const auto key = static_cast<std::uint8_t>(0x32 + n % 3);
        event({0x00, 0x93, key, 0x5F});
        event({0x00, 0xE3, 0x00, 0x50});
        event({0x20, 0x00, 0x4F});
        // A bend has its low seven bits first, so the moving byte is the high one. The sweep goes
        // from 0x50 to 0x4F and then through 15 more steps to 0x40, the centre, in two data bytes
        // each with no status.
        for (std::uint8_t bend = 0x4E; bend >= 0x40; --bend) event({0x40, 0x00, bend});
        event({0x00, 0x83, key, 0x50});
        const auto& chord = chords[n % 3];
        event({0x00, 0x92, chord[0], 0x5F});
        event({0x00, chord[1], 0x5F});
        event({0x83, 0x60, 0x82, chord[0], 0x50});
        event({0x00, chord[1], 0x50});
    }
    // As in the drum part, the End of Track has no entry in eventEnds.
    track.data.insert(track.data.end(), {0x00, 0xFF, 0x2F, 0x00});
    return track;
}

TEST_F(MidiRepairTest, ATrackCutShortKeepsEveryWholeEventBeforeTheCut) {
    test::MidiSequence song = test::RealSequence(1, 5);
    song.tracks.push_back(SlidingData());
    song.header = test::MidiHeader(2);
    const Bytes joined = song.Joined();
    // Ends up as the offset of the last track's chunk: the header and every track chunk but the
    // last.
    std::size_t last = song.header.size();
    for (std::size_t t = 0; t + 1 < song.tracks.size(); ++t) last += song.TrackChunk(t).size();
    const test::MidiTrackData& track = song.tracks.back();
    int before = 0;
    for (std::size_t t = 0; t + 1 < song.tracks.size(); ++t) before += static_cast<int>(song.tracks[t].eventEnds.size());
    // An early cut, one halfway and one in the very last event. The index must be at least 1, as
    // the event's start is read from the end of the one before.
    for (const std::size_t event : {std::size_t{3}, track.eventEnds.size() / 2, track.eventEnds.size() - 1}) {
        SCOPED_TRACE(event);
        // The end cuts event `event` after its first byte.
        const std::size_t cut = last + 8 + track.eventEnds[event - 1] + 1;
        test::TempFolder alone;
        const std::string input = alone.Write("song.mid", Bytes(joined.begin(), joined.begin() + static_cast<std::ptrdiff_t>(cut)));
        const test::CliRun run = test::RunCliWith({input});
        EXPECT_EQ(run.status, 1) << run.err;
        EXPECT_TRUE(Has(run.out, "the file is cut short at " + std::to_string(cut))) << run.out;
        test::StrictFile read;
        ASSERT_EQ(test::ReadStrictly(test::ReadBytes(alone.PathOf("song repaired.mid")), &read), "");
        int kept = 0;
        for (const auto& t : read.tracks) kept += t.events;
        // Exactly the events before the cut: events 0 to 2 for a cut in event 3. The cut event
        // must be neither kept in part nor made up.
        EXPECT_EQ(kept, before + static_cast<int>(event));
    }
}

// Offsets said for a file whose CRs before LFs were taken out are the
// input's own, CRs and all.
TEST_F(MidiRepairTest, OffsetsAfterCrsTakenOutAreTheInputs) {
    const Bytes sent = TextModeSent();
    // Two bytes after the last chunk give a second damage whose place lies behind every CR taken
    // out.
    const Bytes damaged = Cat({sent, {'x', 'y'}});
    const std::string input = folder.Write("sent.mid", damaged);
    const test::CliRun run = test::RunCliWith({"--json", input});
    EXPECT_EQ(run.status, 1) << run.err;
    const json line = json::parse(run.out);
    ASSERT_EQ(line["damage"].size(), 2u);
    EXPECT_EQ(line["damage"][0]["kind"], "cr_before_lf");
    EXPECT_EQ(line["damage"][1]["kind"], "bytes_after");
    // Counted in the text with its CRs removed, this offset would be too low by the number of CRs.
    EXPECT_EQ(line["damage"][1]["at"], sent.size());
    EXPECT_EQ(line["damage"][1]["length"], 2);
    std::vector<std::size_t> chunks;
    // The expected offsets are searched for in the bytes sent, CRs included, and so do not depend
    // on the offsets under test. The search takes the id to occur nowhere inside the events.
    for (std::size_t at = 0; at + 4 <= sent.size(); ++at) {
        if (std::equal(sent.begin() + static_cast<std::ptrdiff_t>(at), sent.begin() + static_cast<std::ptrdiff_t>(at + 4),
                       std::string_view("MTrk").begin())) {
            chunks.push_back(at);
        }
    }
    const json& tracks = line["outputs"][0]["tracks"];
    // Stops the test on a mismatch, as the loop below uses one index for both lists.
    ASSERT_EQ(tracks.size(), chunks.size());
    for (std::size_t t = 0; t < chunks.size(); ++t) EXPECT_EQ(tracks[t]["offset"], chunks[t]) << t;
}

TEST_F(MidiRepairTest, FilesThatAreNotMidiSayWhatTheyLookLike) {
    // Each case has two wordings of one finding: the sentence for the error stream and the short
    // word for the JSON line. The extensions are ones the command takes as MIDI, so the verdict
    // has to come from the content.
    const struct {
        const char* name;
        Bytes bytes;
        const char* looks;
        const char* word;
    } cases[] = {
        {"empty.mid", {}, "it is empty", "empty"},
        {"song.mid", Cat({{'I', 'D', '3', 3, 0}, Bytes(64, 0)}), "it looks like an MP3 file", "mp3"},
        {"wave.mid", Cat({{'R', 'I', 'F', 'F', 40, 0, 0, 0, 'W', 'A', 'V', 'E'}, Bytes(40, 1)}),
         "it looks like a WAVE sound file", "wave"},
        {"page.mid", {'<', '!', 'D', 'O', 'C', 'T', 'Y', 'P', 'E', ' ', 'h', 't', 'm', 'l', '>'},
         "it looks like a web page", "web_page"},
        {"zip.kar", {'P', 'K', 3, 4, 20, 0, 0, 0}, "it looks like a zip archive", "zip"},
        {"doc.mid", {'%', 'P', 'D', 'F', '-', '1', '.', '4'}, "it looks like a PDF document", "pdf"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        test::TempFolder alone;
        const std::string input = alone.Write(c.name, c.bytes);
        const test::CliRun run = test::RunCliWith({input});
        EXPECT_EQ(run.status, 2);
        EXPECT_EQ(run.out, "");
        EXPECT_EQ(run.err, "seqwright-cli: \"" + input + "\" is not a MIDI file: " + c.looks +
                               ". Nothing was written.\n");
        // With --json the failure is told on the output stream as a JSON line, under the same
        // status.
        const json line = json::parse(test::RunCliWith({"--json", input}).out);
        EXPECT_EQ(line["failure_code"], "not_midi");
        EXPECT_EQ(line["looks_like"], c.word);
        EXPECT_EQ(line["exit_status"], 2);
        EXPECT_EQ(alone.Names(), std::vector<std::string>{c.name});
    }
}

TEST_F(MidiRepairTest, JsonAndReportTellEveryPlace) {
    const Bytes song = Song().Joined();
    // The song's 14-byte header is replaced by one counting 9 tracks, and two bytes are added at
    // the end: two damages, listed by their place in the file.
    const Bytes damaged = Cat({test::MidiHeader(9), Bytes(song.begin() + 14, song.end()), {'x', 'y'}});
    const std::string input = folder.Write("song.mid", damaged);
    const std::string mfb = folder.Write("bank.mfb", Cat({test::Sequence(17), test::Trailer()}));
    const test::CliRun run = test::RunCliWith({"--json", input, mfb});
    EXPECT_EQ(run.status, 1);
    // Each input gives one line of JSON, in the order given. The parser accepts a single value, so
    // a third line would make the last parse below throw.
    const auto end = run.out.find('\n');
    const json line = json::parse(run.out.substr(0, end));
    EXPECT_EQ(line["kind"], "midi");
    EXPECT_EQ(line["ok"], true);
    EXPECT_EQ(line["exit_status"], 1);
    EXPECT_EQ(line["well_formed"], false);
    EXPECT_EQ(line["files"], json::array({folder.PathOf("song repaired.mid")}));
    ASSERT_EQ(line["damage"].size(), 2u);
    EXPECT_EQ(line["damage"][0]["kind"], "track_count");
    // The place is that of the count itself, behind the id, the length and the format: 4 + 4 + 2 =
    // 10. The text report gives this offset too, and names the header by its start at 0.
    EXPECT_EQ(line["damage"][0]["at"], 10);
    EXPECT_EQ(line["damage"][0]["value"], 9);
    EXPECT_EQ(line["damage"][0]["count"], 4);
    EXPECT_EQ(line["damage"][1]["kind"], "bytes_after");
    EXPECT_EQ(line["damage"][1]["done"], "kept_out");
    EXPECT_EQ(line["damage"][1]["length"], 2);
    EXPECT_EQ(line["outputs"][0]["tracks"].size(), 4u);
    // The count as the file had it stays on record beside the four tracks found.
    EXPECT_EQ(line["outputs"][0]["header_tracks"], 9);
    EXPECT_EQ(json::parse(run.out.substr(end + 1))["kind"], "all_sequence");

    // A second command on the same input: the repaired file from the first is replaced, so one
    // file written is reported again.
    const test::CliRun report = test::RunCliWith({"--report", input});
    EXPECT_TRUE(Has(report.out, "  At 10 (0xA): the header at 0 counts 9 tracks")) << report.out;
    EXPECT_TRUE(Has(report.out, "    Track 4 at ")) << report.out;
    EXPECT_TRUE(Has(report.out, "  Totals: 2 places of damage; 1 file written.\n")) << report.out;
}

TEST_F(MidiRepairTest, AnInputIsNeverReplacedByARepairedFile) {
    const Bytes song = Song().Joined();
    const Bytes damaged = Cat({song, {'x'}});
    const std::string input = folder.Write("song.mid", damaged);
    // The very name that the repair of song.mid would write to, here given as an input itself.
    const std::string other = folder.Write("song repaired.mid", song);
    const test::CliRun run = test::RunCliWith({input, other});
    // The first input's failure decides the status, though the second is well formed.
    EXPECT_EQ(run.status, 2);
    EXPECT_TRUE(Has(run.err, "is another input file; it was not written.")) << run.err;
    EXPECT_EQ(test::ReadBytes(other), song);
    // The same file given twice is repaired twice, as if alone.
    std::filesystem::remove(test::FromUtf8(other));
    // Within one command the second repair may replace the output of the first, because both come
    // from the same input.
    const test::CliRun twice = test::RunCliWith({input, input});
    EXPECT_EQ(twice.status, 1) << twice.err;
    EXPECT_EQ(twice.err, "");
}

}  // namespace
}  // namespace seqwright
