// The decoder of damaged tracks through a sequence's salvage: damage that
// reads well formed to the End of Track, and which of the tracks' habits
// tell it apart from music.

#include <algorithm>

#include <gtest/gtest.h>

#include "ChunkBuilder.h"
#include "MidiBuilder.h"
#include "MidiEvents.h"
#include "Salvage.h"
#include "StrictMidiReader.h"
#include "SurpriseWatch.h"

namespace seqwright {
namespace {

using test::Bytes;
using test::Cat;

// Well-formed notes that are no music of the track: own status bytes on
// every channel, keys, velocities and delta times all over the place.
Bytes OutOfStep(std::size_t events, std::uint32_t seed) {
    Bytes bytes;
    std::uint32_t state = seed;
    auto next = [&state] {
        state = state * 1103515245 + 12345;
        return static_cast<std::uint8_t>(state >> 16);
    };
    for (std::size_t e = 0; e < events; ++e) {
        bytes.push_back(next() & 0x7F);
        bytes.push_back(static_cast<std::uint8_t>(0x90 | (next() & 0x0F)));
        bytes.push_back(next() & 0x7F);
        bytes.push_back(next() & 0x7F);
    }
    return bytes;
}

// The sequence with the data of track `track` put in its place, salvaged.
SalvagedSequence SalvageWith(const test::MidiSequence& sequence, std::size_t track, const Bytes& data) {
    Bytes bytes = sequence.header;
    SequenceLayout layout;
    for (std::size_t t = 0; t < sequence.tracks.size(); ++t) {
        layout.tracks.push_back(static_cast<std::int32_t>(bytes.size()));
        const Bytes chunk = t == track ? test::Chunk("MTrk", data) : sequence.TrackChunk(t);
        bytes.insert(bytes.end(), chunk.begin(), chunk.end());
    }
    return SalvageSequence(bytes, layout, 0);
}

Bytes Spliced(const test::MidiTrackData& track, std::size_t afterEvent, const Bytes& inserted) {
    const auto at = static_cast<std::ptrdiff_t>(afterEvent == 0 ? 0 : track.eventEnds[afterEvent - 1]);
    Bytes data(track.data.begin(), track.data.begin() + at);
    data.insert(data.end(), inserted.begin(), inserted.end());
    data.insert(data.end(), track.data.begin() + at, track.data.end());
    return data;
}

// Channel events of a copy's track chunk on another channel than `channel`.
int EventsElsewhere(std::span<const std::uint8_t> chunk, std::uint8_t channel) {
    midi::ReadState state;
    int elsewhere = 0;
    for (std::size_t at = 8; at < chunk.size();) {
        const std::uint8_t running = state.runningStatus;
        const auto event = midi::ReadEvent(chunk, at, chunk.size(), state);
        if (!event) return -1;
        const std::uint8_t status = chunk[event->body] >= 0x80 ? chunk[event->body] : running;
        if (event->kind == midi::EventKind::Channel && (status & 0x0F) != channel) ++elsewhere;
        at = event->end;
    }
    return elsewhere;
}

// Past the events the watch learns the track from, notes well formed but out
// of step with the track (their own status bytes, random channels) are given
// up as damage.
TEST(Decoder, WellFormedBytesOutOfStepWithTheTrackAreLeftOut) {
    const test::MidiSequence sequence = test::LongSequence(60, 2);
    const test::MidiTrackData& notes = sequence.tracks[8];
    const Bytes data = Spliced(notes, 100, OutOfStep(60, 5));
    const SalvagedSequence salvaged = SalvageWith(sequence, 8, data);
    EXPECT_EQ(test::ReadStrictly(salvaged.bytes), "");
    ASSERT_EQ(salvaged.account.tracks.size(), 17u);
    const TrackSalvage& track = salvaged.account.tracks[8];
    EXPECT_FALSE(track.gaps.empty());
    EXPECT_GE(track.events, static_cast<std::int32_t>(notes.eventEnds.size()) - 2);
}

// The watch over a track read as it stands: music that varies as music does
// (notes over the keyboard, loud and soft, for thousands of events) raises
// no alarm, however long; bytes out of step after it do, soon.
TEST(Decoder, TheWatchKeepsQuietOverMusicAndNotOverBytesOutOfStep) {
    // Notes on one channel in running status, each key, loudness and time
    // drawn anew: as varied as music gets.
    Bytes music = {0x00, 0x97, 0x3C, 0x40};
    std::uint32_t state = 11;
    auto next = [&state](std::uint32_t below) {
        state = state * 1103515245 + 12345;
        return (state >> 16) % below;
    };
    const std::uint8_t times[] = {0x00, 0x0C, 0x18, 0x30, 0x60};
    for (int n = 0; n < 3000; ++n) {
        const auto key = static_cast<std::uint8_t>(30 + next(70));
        music.insert(music.end(), {times[next(5)], key, static_cast<std::uint8_t>(20 + next(107))});
        music.insert(music.end(), {times[next(5)], key, 0x00});
    }
    const Bytes data = Cat({music, OutOfStep(200, 9)});
    salvage::SurpriseWatch watch;
    midi::ReadState read;
    std::optional<std::size_t> alarm;
    for (std::size_t at = 0; at < data.size() && !alarm;) {
        const std::uint8_t running = read.runningStatus;
        const auto event = midi::ReadEvent(data, at, data.size(), read);
        ASSERT_TRUE(event);
        alarm = watch.Watch(salvage::Describe(data, *event, running), at);
        at = event->end;
    }
    // Raised where the music ends, within its last events.
    ASSERT_TRUE(alarm);
    EXPECT_GE(*alarm + 32, music.size());
}

// Music of the track's own that changes halfway (notes all over the
// keyboard, at times of no beat, on the track's channel in running status):
// the watch takes it for a stretch out of step, and a reading of it as
// damage is a little cheaper, but a track read well formed to its End of
// Track stands unless decoding it saves much for each gap it opens.
TEST(Decoder, MusicThatChangesHalfwayStandsAsItReads) {
    const test::MidiSequence sequence = test::LongSequence(60, 2);
    const test::MidiTrackData& notes = sequence.tracks[8];
    Bytes wild = {0x00, 0x97, 0x00, 0x40};
    std::uint32_t state = 1;
    for (int e = 0; e < 80 * 3; ++e) {
        state = state * 1103515245 + 12345;
        wild.push_back(static_cast<std::uint8_t>(state >> 16 & 0x7F));
    }
    const Bytes data = Spliced(notes, 100, wild);
    const SalvagedSequence salvaged = SalvageWith(sequence, 8, data);
    ASSERT_EQ(salvaged.account.tracks.size(), 17u);
    EXPECT_TRUE(salvaged.account.tracks[8].gaps.empty());
    EXPECT_EQ(salvaged.account.tracks[8].events, static_cast<std::int32_t>(notes.eventEnds.size() + 81));
}

// Damage inside the long track of notes, each a few bytes of its data: at
// most one event is lost to each gap, and zeros never read as notes.
TEST(Decoder, SmallDamageInATrackOfNotes) {
    const test::MidiSequence sequence = test::LongSequence(60, 2);
    const test::MidiTrackData& notes = sequence.tracks[8];
    const auto all = static_cast<std::int32_t>(notes.eventEnds.size());
    struct Case {
        const char* name;
        std::size_t at;     // in the track's data
        Bytes bytes;        // written over the data there
        std::size_t gaps;
        std::int32_t lost;  // events at most
    };
    const Case cases[] = {
        // Null notes at no time are what a wiped sector leaves.
        {"eight zeros", 151, Bytes(8, 0x00), 1, 3},
        {"eight zeros further on", 154, Bytes(8, 0x00), 1, 3},
        // The events just before the place where reading fails are not
        // what the track's music is learnt from: they may be damage.
        {"a system byte for a data byte", 152, {0xF4}, 1, 1},
        // A stray system byte is left out, but one whose data would follow
        // is no cheaper than damage.
        {"a song position byte for a data byte", 157, {0xF2}, 1, 1},
        // A meta event's data is dearer than the track's notes.
        {"a meta event's byte for a data byte", 151, {0xFF}, 1, 1},
        // A track keeps to its channel: no note of another is read in it.
        {"a status of another channel for a data byte", 155, {0x90}, 1, 1},
    };
    for (const Case& c : cases) {
        Bytes data = notes.data;
        std::copy(c.bytes.begin(), c.bytes.end(), data.begin() + static_cast<std::ptrdiff_t>(c.at));
        const SalvagedSequence salvaged = SalvageWith(sequence, 8, data);
        test::StrictFile read;
        ASSERT_EQ(test::ReadStrictly(salvaged.bytes, &read), "") << c.name;
        ASSERT_EQ(salvaged.account.tracks.size(), 17u) << c.name;
        const TrackSalvage& track = salvaged.account.tracks[8];
        EXPECT_EQ(track.gaps.size(), c.gaps) << c.name;
        // The track's own bytes hold no 0x90: no status, no data byte.
        EXPECT_EQ(std::count(read.tracks[8].chunk.begin(), read.tracks[8].chunk.end(), 0x90), 0) << c.name;
        EXPECT_GE(track.events, all - c.lost) << c.name;
    }
}

// Random bytes written over a track where every event has its own status
// byte, as some sequencers write them: whatever the damage reads as, no
// event runs without a status of its own after it.
TEST(Decoder, DamageInATrackWithAStatusOnEveryEvent) {
    const test::MidiSequence sequence = test::LongSequence(60, 2);
    test::NotesStyle style;
    style.ownStatus = true;
    const test::MidiTrackData own = test::StyledNotesData(300, 3, 7, style);
    const auto all = static_cast<std::int32_t>(own.eventEnds.size());
    struct Case {
        const char* name;
        std::size_t at;       // the damage's first byte in the track's data
        std::uint32_t seed;   // of its 20 random bytes
        bool textBefore;      // a text event of the track's own an event before it
    };
    const Case cases[] = {
        // Damage read as a program change or a controller under a status
        // taken for it: a restored status that nothing needs.
        {"damage that reads as a program change", 192, 4, false},
        {"damage that reads as a controller", 836, 32, false},
        // A running status after a meta event, which strict readers refuse
        // and the track never does: the damage's last bytes read as a note
        // under the status before the text event.
        {"damage after a text event", 256, 104, true},
    };
    for (const Case& c : cases) {
        Bytes data = own.data;
        std::size_t at = c.at;
        if (c.textBefore) {
            std::size_t k = 0;
            while (own.eventEnds[k] < at) ++k;
            data = Spliced(own, k, {0x00, 0xFF, 0x01, 0x00});
            at = own.eventEnds[k - 1] + 8;
        }
        std::uint32_t state = c.seed;
        for (std::size_t i = 0; i < 20; ++i) {
            state = state * 1103515245 + 12345;
            data[at + i] = static_cast<std::uint8_t>(state >> 16);
        }
        const SalvagedSequence salvaged = SalvageWith(sequence, 8, data);
        ASSERT_EQ(test::ReadStrictly(salvaged.bytes), "") << c.name;
        ASSERT_EQ(salvaged.account.tracks.size(), 17u) << c.name;
        const TrackSalvage& track = salvaged.account.tracks[8];
        ASSERT_EQ(track.gaps.size(), 1u) << c.name;
        EXPECT_EQ(track.gaps[0].statusRestored, 0) << c.name;
        EXPECT_EQ(track.statusesWritten, 0) << c.name;
        // The events the damage lies in are lost, and only they.
        EXPECT_GE(track.events, all - 6 + (c.textBefore ? 1 : 0)) << c.name;
    }
}

// A track of notes on one channel in running status, some delta times of
// two bytes (0x81 0x40): the first of those smashed early in the track, its
// bytes read on well formed out of step (notes of another phase, then note
// ends on the channel 0x81 names, which began none), far further than the
// events the watch learns a track from. The copy keeps the track's notes on
// its own channel.
TEST(Decoder, ATwoByteDeltaSmashedEarlyIsNoNotesOutOfStep) {
    const test::MidiSequence sequence = test::LongSequence(60, 2);
    Bytes data = {0x00, 0xFF, 0x03, 0x04, 'N',  'o',  't', 'e',
                  0x00, 0xC0, 0x05, 0x00, 0x90, 0x3C, 0x64};
    std::size_t smashAt = 0;
    for (int n = 0; n < 150; ++n) {
        const auto key = static_cast<std::uint8_t>(0x2C + n * 5 % 40);
        const auto velocity = static_cast<std::uint8_t>(0x30 + n * 13 % 0x48);
        if (n % 3 == 0) {
            if (n == 6) smashAt = data.size();
            data.insert(data.end(), {0x81, 0x40, key, velocity});
        } else {
            data.insert(data.end(), {0x30, key, velocity});
        }
        data.insert(data.end(), {0x60, key, 0x00});
    }
    data.insert(data.end(), {0x00, 0xFF, 0x2F, 0x00});
    data[smashAt] = 0x29;
    const SalvagedSequence salvaged = SalvageWith(sequence, 8, data);
    test::StrictFile read;
    ASSERT_EQ(test::ReadStrictly(salvaged.bytes, &read), "");
    ASSERT_EQ(salvaged.account.tracks.size(), 17u);
    // Its name, its program and 301 note events; the one the smashed byte
    // lay in is lost.
    EXPECT_GE(salvaged.account.tracks[8].events, 303 - 1);
    // Every note of the copy's track on the track's channel.
    EXPECT_EQ(EventsElsewhere(read.tracks[8].chunk, 0), 0);
}

// Other bytes over the end of a track, the next one's header and its first
// events, the last of them a note-on status of another channel: the events
// that resume after them in running status are on the channel the track's
// own status bytes show later (its controllers, its notes after them), not
// on that byte's.
TEST(Decoder, EventsResumedInRunningStatusKeepToTheTracksChannel) {
    constexpr std::uint8_t channel = 9;
    test::MidiSequence sequence = test::LongSequence(60, 2);
    sequence.tracks[9] = test::NotesData(80, channel, 3);
    const test::MidiTrackData& tenth = sequence.tracks[9];
    // The first event past the 20th that runs on the status before it.
    std::size_t resume = 20;
    while (tenth.data[tenth.eventEnds[resume] + 1] >= 0x80) ++resume;
    ASSERT_LT(resume + 40, tenth.eventEnds.size());
    std::vector<std::size_t> starts{sequence.header.size()};
    for (std::size_t t = 0; t + 1 < sequence.tracks.size(); ++t) {
        starts.push_back(starts.back() + sequence.TrackChunk(t).size());
    }
    SequenceLayout layout;
    for (std::size_t t = 0; t < starts.size(); ++t) {
        if (t != 9) layout.tracks.push_back(static_cast<std::int32_t>(starts[t]));
    }
    layout.unknownIds.push_back(static_cast<std::int32_t>(starts[9]));
    Bytes image = sequence.Joined();
    const std::size_t end = starts[9] + 8 + tenth.eventEnds[resume];
    std::uint32_t state = 3;
    for (std::size_t at = starts[9] - 6; at < end; ++at) {
        state = state * 1103515245 + 12345;
        image[at] = static_cast<std::uint8_t>(state >> 16);
    }
    const Bytes lone = {0x40, static_cast<std::uint8_t>(0x90 | ((channel + 3) & 0x0F)), 0x33, 0x41};
    std::copy(lone.begin(), lone.end(),
              image.begin() + static_cast<std::ptrdiff_t>(end - lone.size()));
    const SalvagedSequence salvaged = SalvageSequence(image, layout, 0);
    test::StrictFile read;
    ASSERT_EQ(test::ReadStrictly(salvaged.bytes, &read), "");
    ASSERT_EQ(salvaged.account.tracks.size(), 17u);
    EXPECT_TRUE(salvaged.account.tracks[9].headerWiped);
    EXPECT_GE(salvaged.account.tracks[9].events,
              static_cast<std::int32_t>(tenth.eventEnds.size() - resume - 1) - 1);
    EXPECT_EQ(EventsElsewhere(read.tracks[9].chunk, channel), 0);
}

// A damaged track, decoded, holding a long text event and a long sysex
// event of its own: their data bytes cost less than damage, text the least,
// so neither is given up for damage.
TEST(Decoder, LongMetaAndSysexEventsOfTheTrackAreKept) {
    const test::MidiSequence sequence = test::LongSequence(60, 2);
    const test::MidiTrackData& notes = sequence.tracks[8];
    Bytes longEvents = {0x00, 0xFF, 0x05, 0x78};  // lyrics of 120 letters
    for (int i = 0; i < 120; ++i) longEvents.push_back(static_cast<std::uint8_t>('a' + i % 26));
    longEvents.insert(longEvents.end(), {0x00, 0xF0, 0x81, 0x00});  // 128 bytes of sysex
    for (int i = 0; i < 127; ++i) longEvents.push_back(static_cast<std::uint8_t>(i % 0x20));
    longEvents.push_back(0xF7);
    Bytes data = Spliced(notes, 60, longEvents);
    // Zeros near the end, as a wiped sector leaves: the track is decoded.
    std::fill_n(data.end() - 40, 8, std::uint8_t{0});
    const SalvagedSequence salvaged = SalvageWith(sequence, 8, data);
    test::StrictFile read;
    ASSERT_EQ(test::ReadStrictly(salvaged.bytes, &read), "");
    ASSERT_EQ(salvaged.account.tracks.size(), 17u);
    const TrackSalvage& track = salvaged.account.tracks[8];
    EXPECT_EQ(track.gaps.size(), 1u);
    // The notes the zeros lie in are lost, and only they.
    EXPECT_GE(track.events, static_cast<std::int32_t>(notes.eventEnds.size()) + 2 - 3);
    const std::span<const std::uint8_t> chunk = read.tracks[8].chunk;
    const auto holds = [&chunk](const Bytes& part) {
        return std::search(chunk.begin(), chunk.end(), part.begin(), part.end()) != chunk.end();
    };
    EXPECT_TRUE(holds(Bytes(longEvents.begin(), longEvents.begin() + 124)));
    EXPECT_TRUE(holds(Bytes(longEvents.begin() + 124, longEvents.end())));
}

// A length too short and damage before the end it claims: the events that
// read on in step across that end are the track's own, to its End of Track,
// not a track found without its header.
TEST(Decoder, ATrackReadInStepAcrossALengthTooShortGoesOn) {
    const test::MidiSequence sequence = test::LongSequence(60, 2);
    const test::MidiTrackData& notes = sequence.tracks[8];
    Bytes data = notes.data;
    data[notes.eventEnds[20] + 1] = 0xA5;  // a key smashed into a status byte
    Bytes bytes = sequence.header;
    SequenceLayout layout;
    for (std::size_t t = 0; t < sequence.tracks.size(); ++t) {
        layout.tracks.push_back(static_cast<std::int32_t>(bytes.size()));
        const Bytes chunk =
            t == 8 ? test::ChunkWithLength("MTrk", static_cast<std::uint32_t>(data.size() / 2), data)
                   : sequence.TrackChunk(t);
        bytes.insert(bytes.end(), chunk.begin(), chunk.end());
    }
    const SalvagedSequence salvaged = SalvageSequence(bytes, layout, 0);
    EXPECT_EQ(test::ReadStrictly(salvaged.bytes), "");
    ASSERT_EQ(salvaged.account.tracks.size(), 17u);
    const TrackSalvage& track = salvaged.account.tracks[8];
    EXPECT_FALSE(track.cut);
    EXPECT_GE(track.events, static_cast<std::int32_t>(notes.eventEnds.size()) - 3);
}

// Other bytes over the end of the long track and the header of the next:
// the long track's length, believable, ends in the damage, where a few of
// its bytes read as events across that end. The events that resume past it
// are the next track's, found without its header, not the long track's.
TEST(Decoder, DamageAcrossAClaimedEndIsNoLengthTooShort) {
    const test::MidiSequence sequence = test::LongSequence(60, 2);
    std::vector<std::size_t> starts{sequence.header.size()};
    for (std::size_t t = 0; t + 1 < sequence.tracks.size(); ++t) {
        starts.push_back(starts.back() + sequence.TrackChunk(t).size());
    }
    const std::size_t next = starts[9];  // its header wiped
    SequenceLayout layout;
    for (std::size_t t = 0; t < starts.size(); ++t) {
        if (t != 9) layout.tracks.push_back(static_cast<std::int32_t>(starts[t]));
    }
    layout.unknownIds.push_back(static_cast<std::int32_t>(next));
    for (const std::uint32_t seed : {93u, 252u}) {  // bytes that read so
        Bytes image = sequence.Joined();
        std::uint32_t state = seed;
        for (std::size_t at = next - 6; at < next + 24; ++at) {
            state = state * 1103515245 + 12345;
            image[at] = static_cast<std::uint8_t>(state >> 16);
        }
        const SalvagedSequence salvaged = SalvageSequence(image, layout, 0);
        ASSERT_EQ(test::ReadStrictly(salvaged.bytes), "") << seed;
        ASSERT_EQ(salvaged.account.tracks.size(), 17u) << seed;
        // Its last event and End of Track lay in the damage, whose bytes may
        // read as an event or two.
        EXPECT_LE(salvaged.account.tracks[8].events,
                  static_cast<std::int32_t>(sequence.tracks[8].eventEnds.size()) + 2)
            << seed;
        EXPECT_TRUE(salvaged.account.tracks[9].headerWiped) << seed;
        EXPECT_GE(salvaged.account.tracks[9].events,
                  static_cast<std::int32_t>(sequence.tracks[9].eventEnds.size()) - 8)
            << seed;
    }
}

// An unused track whose name's length and End of Track were smashed: the
// name runs over the next chunk's header into its events, which read on well
// formed to their End of Track. That chunk's length ends it where the chunk
// after it begins, which no text holds by chance: it is a track of its own.
TEST(Decoder, ANameRunOverTheNextHeaderLeavesTheNextTrack) {
    test::MidiSequence sequence = test::LongSequence(60, 2);
    test::NotesStyle style;
    style.ownStatus = true;
    sequence.tracks[8] = test::StyledNotesData(100, 3, 7, style);
    sequence.tracks[7] = test::EmptyData(7);
    for (const std::uint8_t length : {0x13, 0x1E, 0x7D}) {
        test::MidiSequence spoilt = sequence;
        spoilt.tracks[7].data[3] = length;
        spoilt.tracks[7].data[14] = 0xF6;
        std::vector<std::size_t> starts{spoilt.header.size()};
        for (std::size_t t = 0; t + 1 < spoilt.tracks.size(); ++t) {
            starts.push_back(starts.back() + spoilt.TrackChunk(t).size());
        }
        SequenceLayout layout;
        for (const std::size_t at : starts) layout.tracks.push_back(static_cast<std::int32_t>(at));
        const SalvagedSequence salvaged = SalvageSequence(spoilt.Joined(), layout, 0);
        ASSERT_EQ(test::ReadStrictly(salvaged.bytes), "") << int{length};
        ASSERT_EQ(salvaged.account.tracks.size(), 17u) << int{length};
        EXPECT_EQ(salvaged.account.tracks[8].events,
                  static_cast<std::int32_t>(sequence.tracks[8].eventEnds.size())) << int{length};
    }
}

// A long track read in step between two places of damage far apart is read
// on without the search, and searched again from well before the place
// where the second stops it reading well: a key smashed into a status byte
// reads on as aftertouch, and a delta time smashed into a status byte puts
// every later status byte into a delta time, both out of step for a while,
// well formed. Every event outside the damaged bytes is kept, each place of
// damage one gap, and none of the bytes out of step.
TEST(Decoder, ALongTrackDamagedTwiceFarApartKeepsEverythingElse) {
    const test::MidiSequence sequence = test::LongSequence(1500, 2);
    const test::MidiTrackData& notes = sequence.tracks[8];
    const auto all = static_cast<std::int32_t>(notes.eventEnds.size());
    ASSERT_GT(notes.data.size(), 8000u);
    struct Case {
        const char* name;
        std::size_t offset;  // into the event where the second damage lies
        std::uint8_t byte;
    };
    for (const Case& c :
         {Case{"a key for 0xA5", 1, 0xA5}, Case{"a delta time for 0xA2", 0, 0xA2}}) {
        Bytes data = notes.data;
        std::fill_n(data.begin() + static_cast<std::ptrdiff_t>(notes.eventEnds[100]), 8, 0x00);
        data[notes.eventEnds[static_cast<std::size_t>(all) - 200] + c.offset] = c.byte;
        const SalvagedSequence salvaged = SalvageWith(sequence, 8, data);
        test::StrictFile read;
        ASSERT_EQ(test::ReadStrictly(salvaged.bytes, &read), "") << c.name;
        ASSERT_EQ(salvaged.account.tracks.size(), 17u) << c.name;
        const TrackSalvage& track = salvaged.account.tracks[8];
        EXPECT_EQ(track.gaps.size(), 2u) << c.name;
        EXPECT_GE(track.events, all - 5) << c.name;
        EXPECT_LE(track.events, all) << c.name;
        EXPECT_EQ(std::count(read.tracks[8].chunk.begin(), read.tracks[8].chunk.end(), c.byte), 0)
            << c.name;
    }
}

}  // namespace
}  // namespace seqwright
