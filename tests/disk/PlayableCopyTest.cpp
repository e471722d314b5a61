// Playable copies through the whole repair: each kind of damage gives a copy
// that the strict reader takes, holding exactly the tracks and events it
// should, while the sequence files stay the raw byte ranges they were.

#include <filesystem>
#include <map>

#include <gtest/gtest.h>

#include "ChunkBuilder.h"
#include "MidiBuilder.h"
#include "PlayableCases.h"
#include "RecordingDisplay.h"
#include "RepairRun.h"
#include "RunObserver.h"
#include "Salvage.h"
#include "StrictMidiReader.h"
#include "StrictMidiReader.h"
#include "TempFolder.h"

namespace seqwright {
namespace {

using test::Bytes;
using test::Cat;

// The account in the short form of the case table.
std::string Summary(const SalvageAccount& account) {
    std::string summary =
        account.HeaderOnly() ? "header only" : "tracks " + std::to_string(account.tracks.size());
    if (account.headerMissing) summary += "; header missing";
    if (account.headerIdRecovered) summary += "; header id recovered at " + std::to_string(account.headerOffset);
    if (account.headerCut) summary += "; header cut";
    if (account.divisionReplaced && !account.headerMissing && !account.headerCut)
        summary += "; division replaced";
    if (account.formatReplaced) summary += "; format replaced";
    for (std::size_t i = 0; i < account.tracks.size(); ++i) {
        const TrackSalvage& track = account.tracks[i];
        const std::string number = std::to_string(i + 1);
        if (track.idRecovered) summary += "; recovered " + number;
        if (track.lengthCorrected) summary += "; corrected " + number;
        if (track.cut) summary += "; cut " + number + " at " + std::to_string(track.cutAt);
        for (const DamageGap& gap : track.gaps) {
            summary += "; gap " + number + " at " + std::to_string(gap.at) + " of " +
                       std::to_string(gap.length) + ", " + std::to_string(gap.eventsResumed) +
                       " resumed";
        }
        if (track.headerWiped) summary += "; header wiped " + number;
        if (track.timeRestored) summary += "; time restored " + number;
        if (track.strayBytes > 0) summary += "; strays " + number + ": " + std::to_string(track.strayBytes);
        if (track.statusesWritten > 0)
            summary += "; statuses " + number + ": " + std::to_string(track.statusesWritten);
    }
    if (account.foreignBytes > 0) summary += "; foreign " + std::to_string(account.foreignBytes);
    for (const std::int32_t at : account.sequencesApart) summary += "; sequence apart at " + std::to_string(at);
    return summary;
}

// Every call about files and copies, in order, and each copy's account.
class FileLog final : public RunObserver {
  public:
    void OnFileWritten(OutputKind kind, std::int32_t number, const std::string&) override {
        calls.push_back(std::string(kind == OutputKind::Playable   ? "playable "
                                    : kind == OutputKind::Sequence ? "sequence "
                                                                   : "fixed ") +
                        std::to_string(number));
    }
    void OnPlayableCopy(std::int32_t number, const std::string& path,
                        const SalvageAccount& account) override {
        calls.push_back("copy " + std::to_string(number));
        // The sequence's own copy comes first, those of sequences inside it after.
        accounts.emplace(number, account);
        paths.emplace(number, path);
        copies[number].push_back(path);
    }
    void OnSequence(const SequenceSettled& settled) override {
        calls.push_back("settled " + std::to_string(settled.number));
    }

    std::vector<std::string> calls;
    std::map<std::int32_t, SalvageAccount> accounts;
    std::map<std::int32_t, std::string> paths;
    std::map<std::int32_t, std::vector<std::string>> copies;  // every copy's path
};

struct PlayableRun {
    RepairResult result;
    FileLog log;
};

void RunPlayable(const std::string& input, PlayableRun& run, bool create1Seq = false) {
    test::RecordingDisplay display;
    display.ticked = create1Seq;
    RepairOptions options;
    options.playableCopies = true;
    options.observer = &run.log;
    run.result = RepairFile(input, display, options);
}

// An event of a well-formed track: when it falls, and its bytes after the
// delta time with its status written out.
struct TimedEvent {
    std::uint64_t tick;
    Bytes body;
    bool operator==(const TimedEvent&) const = default;
};

// A well-formed track's data, End of Track aside; read here, apart from the
// engine.
std::vector<TimedEvent> TimedEvents(std::span<const std::uint8_t> data) {
    std::vector<TimedEvent> events;
    std::size_t at = 0;
    std::uint64_t tick = 0;
    std::uint8_t running = 0;
    auto quantity = [&] {
        std::uint64_t value = 0;
        do value = value << 7 | (data[at] & 0x7F);
        while (data[at++] >= 0x80);
        return value;
    };
    while (at < data.size()) {
        tick += quantity();
        const std::size_t start = at;
        const std::uint8_t first = data[at];
        Bytes body;
        if (first == 0xFF || first == 0xF0 || first == 0xF7) {
            at += first == 0xFF ? 2 : 1;
            at += quantity();
            if (first == 0xFF && data[start + 1] == 0x2F) break;
            body.assign(data.begin() + static_cast<std::ptrdiff_t>(start),
                        data.begin() + static_cast<std::ptrdiff_t>(at));
        } else {
            if (first >= 0x80) running = data[at++];
            const std::size_t from = at;
            at += (running & 0xE0) == 0xC0 ? 1 : 2;
            body.push_back(running);
            body.insert(body.end(), data.begin() + static_cast<std::ptrdiff_t>(from),
                        data.begin() + static_cast<std::ptrdiff_t>(at));
        }
        events.push_back({tick, std::move(body)});
    }
    return events;
}

// Damage inside a track: every event of its copy is one of its own, in
// order (at its own tick when the time came back, never later otherwise),
// but for at most one per gap (the event the damage begins in may still
// read well formed), and at most one of those outside the damage is missing
// per gap.
void ExpectOwnEventsBack(const test::PlayableCase& damage, const Bytes& copy,
                         const SalvageAccount& account) {
    test::StrictFile read;
    ASSERT_EQ(test::ReadStrictly(copy, &read), "");
    ASSERT_EQ(read.tracks.size(), 17u);
    const auto t = static_cast<std::size_t>(damage.track);
    const TrackSalvage& track = account.tracks[t];
    EXPECT_EQ(track.gaps.size(), damage.gaps);
    EXPECT_EQ(track.timeRestored, damage.timeRestored);
    // A track found by its events alone only where a header was wiped.
    EXPECT_EQ(track.headerWiped, damage.headerWiped);
    ASSERT_FALSE(track.gaps.empty());
    EXPECT_EQ(track.gaps[0].statusRestored, damage.statusRestored);
    const auto kept = TimedEvents(read.tracks[t].chunk.subspan(8));
    const auto own = TimedEvents(damage.own.data);
    std::size_t next = 0;
    std::size_t misread = 0;
    for (const TimedEvent& event : kept) {
        std::size_t found = next;
        while (found < own.size() && own[found].body != event.body) ++found;
        if (found == own.size()) {
            ++misread;
            continue;
        }
        if (damage.timeRestored) {
            EXPECT_EQ(event.tick, own[found].tick);
        } else {
            EXPECT_LE(event.tick, own[found].tick);
        }
        next = found + 1;
    }
    EXPECT_LE(misread, damage.gaps);
    EXPECT_GE(kept.size() - misread + damage.gaps, damage.outside);
    EXPECT_EQ(static_cast<std::size_t>(track.events), kept.size());
}

class DamageKinds : public ::testing::TestWithParam<test::PlayableCase> {};

TEST_P(DamageKinds, CopyHoldsWhatTheDamageLeft) {
    const test::PlayableCase& damage = GetParam();
    test::TempFolder folder;
    const std::string input = folder.Write("a.mfb", damage.image);
    PlayableRun run;
    RunPlayable(input, run, true);  // a kept sequence gets a copy too
    ASSERT_TRUE(run.result.ok) << run.result.error.text;

    // The sequences around it are intact: their copies are their bytes.
    for (const int intact : {1, 3}) {
        const std::string name = "smf_" + std::to_string(intact);
        if (folder.Exists(name + ".mid")) {
            EXPECT_EQ(test::ReadBytes(folder.PathOf(name + " playable.mid")),
                      test::ReadBytes(folder.PathOf(name + ".mid")));
        }
    }
    const Bytes copy = test::ReadBytes(folder.PathOf("smf_2 playable.mid"));
    EXPECT_EQ(test::ReadStrictly(copy), "");
    ASSERT_EQ(run.log.accounts.count(2), 1u);
    if (damage.track >= 0) {
        ExpectOwnEventsBack(damage, copy, run.log.accounts[2]);
    } else {
        EXPECT_EQ(copy, damage.copy);
        EXPECT_EQ(Summary(run.log.accounts[2]), damage.account);
    }
    EXPECT_EQ(run.log.paths[2], folder.PathOf("smf_2 playable.mid"));
    ASSERT_EQ(run.log.copies[2].size(), damage.apart.size() + 1);
    for (std::size_t part = 0; part < damage.apart.size(); ++part) {
        const std::string name = "smf_2." + std::to_string(part + 1) + " playable.mid";
        EXPECT_EQ(run.log.copies[2][part + 1], folder.PathOf(name));
        EXPECT_EQ(test::ReadBytes(folder.PathOf(name)), damage.apart[part]) << name;
    }
}

INSTANTIATE_TEST_SUITE_P(PlayableCopy, DamageKinds, ::testing::ValuesIn(test::PlayableCases()),
                         [](const auto& info) {
                             std::string name = info.param.name;
                             for (char& c : name) {
                                 if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
                             }
                             return name;
                         });

TEST(PlayableCopy, SequenceFilesAndFixedStayAsWithoutCopies) {
    for (const test::PlayableCase& damage : test::PlayableCases()) {
        test::TempFolder plain, playable;
        test::RecordingDisplay display;
        display.ticked = true;
        ASSERT_TRUE(RepairFile(plain.Write("a.mfb", damage.image), display).ok);
        PlayableRun run;
        RunPlayable(playable.Write("a.mfb", damage.image), run, true);
        ASSERT_TRUE(run.result.ok);
        std::vector<std::string> expected;
        for (const std::string& name : plain.Names()) {
            expected.push_back(name);
            EXPECT_EQ(test::ReadBytes(playable.PathOf(name)), test::ReadBytes(plain.PathOf(name)))
                << damage.name << ": " << name;
            if (name.starts_with("smf_")) {
                expected.push_back(name.substr(0, name.size() - 4) + " playable.mid");
            }
        }
        // Copies of sequences inside a sequence's bytes.
        for (const auto& [number, paths] : run.log.copies) {
            for (std::size_t part = 1; part < paths.size(); ++part) {
                expected.push_back("smf_" + std::to_string(number) + "." + std::to_string(part) +
                                   " playable.mid");
            }
        }
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(playable.Names(), expected) << damage.name;
    }
}

// Damage the decoder reads as music: the copy stays well formed, but holds
// the events as they read (see the README's limits of the copies).
TEST(PlayableCopy, DamageThatReadsAsMusicStaysAsItReads) {
    const test::MidiSequence sequence = test::LongSequence(60, 2);
    const test::MidiTrackData& notes = sequence.tracks[8];
    std::size_t longData = sequence.header.size() + 8;
    for (std::size_t t = 0; t < 8; ++t) longData += sequence.TrackChunk(t).size();
    struct Shape {
        const char* name;
        Bytes image;
        std::size_t tracks;
    };
    std::vector<Shape> shapes;
    // The notes' status smashed into a data byte reads as program changes
    // under the status before it, into a controller's as controllers.
    for (const std::uint8_t smashed : {std::uint8_t{0x21}, std::uint8_t{0xB7}}) {
        Bytes image = sequence.Joined();
        image[longData + notes.eventEnds[1] + 1] = smashed;
        shapes.push_back({smashed == 0x21 ? "into a data byte" : "into a controller's", image, 17});
    }
    {
        // A length past belief and the track's events wiped with the next
        // header: the notes after the damage go to the track before.
        Bytes image = sequence.Joined();
        const std::size_t seventh = longData - 8 - sequence.TrackChunk(7).size();
        std::fill_n(image.begin() + static_cast<std::ptrdiff_t>(seventh + 4), 4, 0xFF);
        std::fill(image.begin() + static_cast<std::ptrdiff_t>(seventh + 8),
                  image.begin() + static_cast<std::ptrdiff_t>(longData + 24), 0);
        shapes.push_back({"length and events wiped with the next header", image, 16});
    }
    {
        // A length too short, then the end of the track and the next
        // header wiped: the notes after the damage, on a channel of their
        // own, are a track found without its header.
        Bytes image = sequence.Joined();
        const std::size_t seventh = longData - 8 - sequence.TrackChunk(7).size();
        const Bytes length = test::BigEndian32(
            static_cast<std::uint32_t>(sequence.tracks[7].data.size() / 2));
        std::copy(length.begin(), length.end(), image.begin() + static_cast<std::ptrdiff_t>(seventh + 4));
        std::fill_n(image.begin() + static_cast<std::ptrdiff_t>(longData - 8 - 2), 2 + 8 + 24, 0);
        shapes.push_back({"length too short, then the next header wiped", image, 17});
    }
    for (const Shape& shape : shapes) {
        const Bytes input = Cat({test::RealSequence(17, 1).Joined(), shape.image, test::Trailer()});
        test::TempFolder folder;
        PlayableRun run;
        RunPlayable(folder.Write("a.mfb", input), run, true);
        ASSERT_TRUE(run.result.ok) << shape.name;
        test::StrictFile read;
        const Bytes copy = test::ReadBytes(folder.PathOf("smf_2 playable.mid"));
        ASSERT_EQ(test::ReadStrictly(copy, &read), "") << shape.name;
        EXPECT_EQ(read.tracks.size(), shape.tracks) << shape.name;
    }
}

TEST(PlayableCopy, AWipedStartOfTheFileLeavesTheRestOfItsTrackToSequenceZero) {
    // Zeros from the file's start into the notes of the long track: the
    // tracks after it are sequence 0, and its copy holds that track's rest.
    const test::MidiSequence sequence = test::LongSequence(60, 2);
    Bytes image = Cat({sequence.Joined(), test::RealSequence(17, 3).Joined(), test::Trailer()});
    std::size_t ninth = sequence.header.size();
    for (std::size_t t = 0; t < 8; ++t) ninth += sequence.TrackChunk(t).size();
    std::fill_n(image.begin(), ninth + 8 + 40, 0);
    test::TempFolder folder;
    PlayableRun run;
    RunPlayable(folder.Write("a.mfb", image), run);
    ASSERT_TRUE(run.result.ok) << run.result.error.text;
    ASSERT_EQ(run.log.accounts.count(0), 1u);
    const SalvageAccount& account = run.log.accounts[0];
    ASSERT_EQ(account.tracks.size(), 9u);
    EXPECT_TRUE(account.headerMissing);
    EXPECT_TRUE(account.tracks[0].headerWiped);
    ASSERT_EQ(account.tracks[0].gaps.size(), 1u);
    EXPECT_EQ(account.tracks[0].gaps[0].statusRestored, 0x97);
    EXPECT_EQ(account.foreignBytes, 0);

    test::StrictFile read;
    const Bytes copy = test::ReadBytes(folder.PathOf("smf_0 playable.mid"));
    ASSERT_EQ(test::ReadStrictly(copy, &read), "");
    const auto own = TimedEvents(sequence.tracks[8].data);
    const auto kept = TimedEvents(read.tracks[0].chunk.subspan(8));
    ASSERT_LE(kept.size(), own.size());
    ASSERT_GE(kept.size(), own.size() - 14);  // those that lay in the first 40 bytes
    for (std::size_t e = 0; e < kept.size(); ++e) {
        EXPECT_EQ(kept[e].body, own[own.size() - kept.size() + e].body);
    }
    for (std::size_t t = 1; t < 9; ++t) {
        const Bytes chunk = sequence.TrackChunk(t + 8);
        EXPECT_TRUE(std::equal(chunk.begin(), chunk.end(), read.tracks[t].chunk.begin(),
                               read.tracks[t].chunk.end()));
    }
    // The raw sequence file still starts at its first track chunk.
    const Bytes raw = test::ReadBytes(folder.PathOf("smf_0.mid"));
    EXPECT_TRUE(std::equal(raw.begin(), raw.end(),
                           image.begin() + static_cast<std::ptrdiff_t>(ninth + sequence.TrackChunk(8).size())));
}

TEST(PlayableCopy, AHeaderWhoseIdIsSpoiltAtTheFileStartGivesItsFields) {
    // The walk meets no header chunk: the tracks are sequence 0.
    const test::MidiSequence first = test::RealSequence(17, 1, 480);
    for (const char* id : {"MThe", "mThd"}) {
        Bytes image = Cat({first.Joined(), test::RealSequence(17, 2).Joined(), test::Trailer()});
        std::copy_n(id, 4, image.begin());
        test::TempFolder folder;
        PlayableRun run;
        RunPlayable(folder.Write("a.mfb", image), run);
        ASSERT_TRUE(run.result.ok) << run.result.error.text;
        ASSERT_EQ(run.log.accounts.count(0), 1u) << id;
        EXPECT_EQ(Summary(run.log.accounts[0]), "tracks 17; header id recovered at 0") << id;
        EXPECT_EQ(run.log.accounts[0].division, 480) << id;
        EXPECT_EQ(test::ReadBytes(folder.PathOf("smf_0 playable.mid")), first.Joined()) << id;
        // The sequence file still starts at the first track chunk.
        const Bytes raw = test::ReadBytes(folder.PathOf("smf_0.mid"));
        EXPECT_EQ(raw, Bytes(image.begin() + static_cast<std::ptrdiff_t>(first.header.size()),
                             image.begin() + static_cast<std::ptrdiff_t>(first.Joined().size())))
            << id;
    }
}

TEST(PlayableCopy, IntactSequenceComesOutByteForByte) {
    // The second header lies about its count; nothing else differs.
    const test::MidiSequence first = test::RealSequence(17, 1);
    test::MidiSequence second = test::RealSequence(5, 2);
    const Bytes truthful = second.Joined();
    second.header = test::MidiHeader(17);
    test::TempFolder folder;
    const std::string input =
        folder.Write("a.mfb", Cat({first.Joined(), second.Joined(), test::Trailer()}));
    PlayableRun run;
    RunPlayable(input, run, true);
    ASSERT_TRUE(run.result.ok);
    EXPECT_EQ(test::ReadBytes(folder.PathOf("smf_1 playable.mid")), first.Joined());
    EXPECT_EQ(test::ReadBytes(folder.PathOf("smf_2 playable.mid")), truthful);
    EXPECT_EQ(Summary(run.log.accounts[1]), "tracks 17");
    EXPECT_EQ(Summary(run.log.accounts[2]), "tracks 5");
}

TEST(PlayableCopy, EachCopyFollowsItsSequenceFileAndPrecedesItsSettling) {
    const Bytes image = Cat({test::RealSequence(17, 1).Joined(), test::RealSequence(3, 2).Joined(),
                             test::RealSequence(17, 3).Joined(), test::Trailer()});
    test::TempFolder folder;
    PlayableRun run;
    RunPlayable(folder.Write("a.mfb", image), run);
    ASSERT_TRUE(run.result.ok);
    const std::vector<std::string> expected = {"settled 1", "sequence 2", "playable 2", "copy 2",
                                               "settled 2", "settled 3",  "fixed 0"};
    EXPECT_EQ(run.log.calls, expected);
}

TEST(PlayableCopy, NoneWithoutTheOption) {
    test::TempFolder folder;
    const std::string input = folder.Write("a.mfb", test::PlayableCases().front().image);
    test::RecordingDisplay display;
    ASSERT_TRUE(RepairFile(input, display).ok);
    EXPECT_EQ(folder.Names(), (std::vector<std::string>{"a FIXED.mfb", "a.mfb", "smf_2.mid"}));
}

TEST(PlayableCopy, BytesBeforeTheFirstHeaderGetAHeaderOfTheirOwn) {
    // The trailer before any header: the tracks before it are a sequence.
    const test::MidiSequence tracks = test::RealSequence(2, 4);
    Bytes loose;
    for (std::size_t t = 0; t < 2; ++t) {
        const Bytes chunk = tracks.TrackChunk(t);
        loose.insert(loose.end(), chunk.begin(), chunk.end());
    }
    test::TempFolder folder;
    PlayableRun run;
    RunPlayable(folder.Write("a.mfb", Cat({test::Filler(5), loose, test::Trailer()})), run);
    ASSERT_TRUE(run.result.ok);
    const Bytes copy = test::ReadBytes(folder.PathOf("smf_1 playable.mid"));
    EXPECT_EQ(copy, Cat({test::MidiHeader(2), loose}));
    EXPECT_EQ(Summary(run.log.accounts[1]), "tracks 2; header missing; foreign 5");
}

TEST(PlayableCopy, CopyThatCannotBeCreatedStopsTheRunLikeASequenceFile) {
    test::TempFolder folder;
    std::filesystem::create_directory(test::FromUtf8(folder.PathOf("smf_2 playable.mid")));
    PlayableRun run;
    RunPlayable(folder.Write("a.mfb", test::PlayableCases().front().image), run);
    EXPECT_FALSE(run.result.ok);
    EXPECT_EQ(run.result.error.text.rfind("Could not create the playable copy \"" +
                                           folder.PathOf("smf_2 playable.mid") + "\": ",
                                       0),
              0u)
        << run.result.error.text;
    EXPECT_FALSE(folder.Exists("a FIXED.mfb"));
}

TEST(PlayableCopy, CopyNamedLikeTheInputIsNotWritten) {
    test::TempFolder folder;
    const Bytes image = test::PlayableCases().front().image;
    const std::string input = folder.Write("smf_2 playable.mid", image);
    test::RecordingDisplay display;
    RepairOptions options;
    options.playableCopies = true;
    // The FIXED name drops the last four characters, whatever they are.
    ASSERT_TRUE(RepairFile(input, display, options).ok);
    EXPECT_EQ(test::ReadBytes(input), image);
    ASSERT_FALSE(display.notices.empty());
    EXPECT_EQ(display.notices.front(),
              "The playable copy of sequence 2 was not saved as \"" + input +
                  "\": that file is the input file itself, which is never written.");
}

// The rules for events, one track at a time, straight through the salvage:
// what is kept, and where the events resume after what is not well formed.
struct EventCase {
    const char* name;
    Bytes data;   // the track's data, its length field matching
    Bytes kept;   // the copy's track data
    int gaps;     // places left out
    int cutAt;    // bytes of the data before the cut; -1: not cut
};

Bytes Eot() { return {0x00, 0xFF, 0x2F, 0x00}; }

TEST(Salvage, EventRules) {
    const Bytes note = {0x00, 0x90, 0x3C, 0x40};
    const Bytes running = {0x10, 0x3E, 0x40};
    const EventCase cases[] = {
        {"intact", Cat({note, running, Eot()}), Cat({note, running, Eot()}), 0, -1},
        {"delta of 4 bytes", Cat({{0x81, 0x80, 0x80, 0x00, 0x90, 0x3C, 0x40}, Eot()}),
         Cat({{0x81, 0x80, 0x80, 0x00, 0x90, 0x3C, 0x40}, Eot()}), 0, -1},
        // The note after the spoilt delta time has its own status byte.
        {"delta of 5 bytes", Cat({note, {0x81, 0x80, 0x80, 0x80, 0x00, 0x90, 0x3C, 0x40}, Eot()}),
         Cat({note, note, Eot()}), 1, -1},
        {"data byte above 0x7F", Cat({note, {0x00, 0x90, 0x3C, 0x80}, Eot()}), Cat({note, Eot()}), 1, -1},
        {"running status first", Cat({running, Eot()}), Eot(), 1, -1},
        // Read with the status before the meta or sysex event, written with it.
        {"running status after meta", Cat({note, {0x00, 0xFF, 0x01, 0x01, 0x41}, running, Eot()}),
         Cat({note, {0x00, 0xFF, 0x01, 0x01, 0x41}, {0x10, 0x90, 0x3E, 0x40}, Eot()}), 0, -1},
        {"running status after sysex", Cat({note, {0x00, 0xF0, 0x01, 0xF7}, running, Eot()}),
         Cat({note, {0x00, 0xF0, 0x01, 0xF7}, {0x10, 0x90, 0x3E, 0x40}, Eot()}), 0, -1},
        {"sysex running past the track", Cat({note, {0x00, 0xF0, 0x09, 0x01}, Eot()}),
         Cat({note, Eot()}), 1, -1},
        // "FF 01" would read as a delta time, "20 41" as a note in running
        // status: too short a run to be trusted.
        {"meta running past the track", Cat({note, {0x00, 0xFF, 0x01, 0x20, 0x41}, Eot()}),
         Cat({note, Eot()}), 1, -1},
        // The End of Track's zero follows a zero: taken for wiped bytes.
        // Left out, their time given to the next event.
        {"system common byte", Cat({note, {0x00, 0xF2, 0x01, 0x01}, Eot()}), Cat({note, Eot()}), 0, -1},
        {"real-time byte", Cat({note, {0x05, 0xF8}, running, Eot()}),
         Cat({note, {0x15, 0x3E, 0x40}, Eot()}), 0, -1},
        {"tempo of 2 bytes", Cat({note, {0x00, 0xFF, 0x51, 0x02, 0x07, 0xA1}, Eot()}),
         Cat({note, Eot()}), 1, -1},
        {"key of 8 sharps", Cat({note, {0x00, 0xFF, 0x59, 0x02, 0x08, 0x00}, Eot()}),
         Cat({note, Eot()}), 1, -1},
        {"time signature over 128", Cat({note, {0x00, 0xFF, 0x58, 0x04, 0x04, 0x07, 0x18, 0x08}, Eot()}),
         Cat({note, {0x00, 0xFF, 0x58, 0x04, 0x04, 0x07, 0x18, 0x08}, Eot()}), 0, -1},
        {"time signature over 2 to the 8", Cat({note, {0x00, 0xFF, 0x58, 0x04, 0x04, 0x08, 0x18, 0x08}, Eot()}),
         Cat({note, Eot()}), 1, -1},
        {"time signature over 2 to the 29", Cat({note, {0x00, 0xFF, 0x58, 0x04, 0x04, 0x1D, 0x18, 0x08}, Eot()}),
         Cat({note, Eot()}), 1, -1},
        {"End of Track with data", Cat({note, {0x00, 0xFF, 0x2F, 0x01, 0x00}}), Cat({note, Eot()}), 0, 4},
        {"program change in running status", Cat({{0x00, 0xC1, 0x05, 0x00, 0x06}, Eot()}),
         Cat({{0x00, 0xC1, 0x05, 0x00, 0x06}, Eot()}), 0, -1},
        {"bytes after End of Track", Cat({note, Eot(), {0x00, 0x90, 0x3C, 0x40}}), Cat({note, Eot()}), 0, -1},
        {"no End of Track", Cat({note, running}), Cat({note, running, Eot()}), 0, 7},
        {"last event cut", Cat({note, {0x00, 0x90}}), Cat({note, Eot()}), 0, 4},
        // A wiped sector's zeros are no events, though they read as notes.
        {"zeros", Cat({note, Bytes(12, 0x00), Eot()}), Cat({note, Eot()}), 1, -1},
    };
    for (const EventCase& c : cases) {
        const Bytes sequence = Cat({test::MidiHeader(1), test::Chunk("MTrk", c.data)});
        const SalvagedSequence salvaged = SalvageSequence(sequence, {true, {14}, {}}, 100);
        EXPECT_EQ(salvaged.bytes, Cat({test::MidiHeader(1), test::Chunk("MTrk", c.kept)})) << c.name;
        EXPECT_EQ(test::ReadStrictly(salvaged.bytes), "") << c.name;
        ASSERT_EQ(salvaged.account.tracks.size(), 1u);
        const TrackSalvage& track = salvaged.account.tracks[0];
        EXPECT_EQ(static_cast<int>(track.gaps.size()), c.gaps) << c.name;
        EXPECT_EQ(track.cut, c.cutAt >= 0) << c.name;
        if (c.cutAt >= 0) {
            EXPECT_EQ(track.cutAt, 100 + 22 + c.cutAt) << c.name;
        }
    }
}

TEST(Salvage, EventsReadPastTheClaimedEndWhileTheyReadWellFormed) {
    const Bytes data = Cat({{0x00, 0x90, 0x3C, 0x40, 0x10, 0x3E, 0x40}, Eot()});
    const Bytes next = test::Chunk("MTrk", Eot());
    // Claims 4 bytes: the events run on, well formed, to their End of Track.
    const Bytes shortLength = Cat({test::MidiHeader(2), test::ChunkWithLength("MTrk", 4, data), next});
    SalvagedSequence salvaged = SalvageSequence(shortLength, {true, {14, 33}, {26}}, 0);
    EXPECT_EQ(salvaged.bytes, Cat({test::MidiHeader(2), test::Chunk("MTrk", data), next}));
    EXPECT_TRUE(salvaged.account.tracks[0].lengthCorrected);

    // Without an End of Track before the next chunk: its events that read
    // well formed past the claimed end are kept, and one is added.
    const Bytes noEnd = Cat({test::MidiHeader(2),
                             test::ChunkWithLength("MTrk", 4, {0x00, 0x90, 0x3C, 0x40, 0x10, 0x3E, 0x40}),
                             next});
    salvaged = SalvageSequence(noEnd, {true, {14, 29}, {26}}, 0);
    EXPECT_EQ(salvaged.bytes, Cat({test::MidiHeader(2),
                                   test::Chunk("MTrk", {0x00, 0x90, 0x3C, 0x40, 0x10, 0x3E, 0x40,
                                                        0x00, 0xFF, 0x2F, 0x00}),
                                   next}));
    EXPECT_TRUE(salvaged.account.tracks[0].cut);
    EXPECT_EQ(salvaged.account.cutBytes, 0);
    EXPECT_EQ(salvaged.account.foreignBytes, 0);
}

// MIDI readers take the header's count as signed: beyond 32767 they see none.
TEST(Salvage, CopyHoldsAtMost32767Tracks) {
    Bytes sequence = test::MidiHeader(0);
    SequenceLayout layout;
    const Bytes empty = test::Chunk("MTrk", Eot());
    for (int t = 0; t < 32769; ++t) {
        layout.tracks.push_back(static_cast<std::int32_t>(sequence.size()));
        sequence.insert(sequence.end(), empty.begin(), empty.end());
    }
    const SalvagedSequence salvaged = SalvageSequence(sequence, layout, 0);
    EXPECT_EQ(salvaged.account.tracks.size(), 32767u);
    EXPECT_EQ(salvaged.account.tracksLeftOut, 2);
    EXPECT_EQ(salvaged.bytes.size(), 14u + 32767 * empty.size());
    EXPECT_EQ(test::ReadStrictly(salvaged.bytes), "");
}

TEST(Salvage, HeaderCutShortGetsFormatOneAnd96Ticks) {
    const Bytes track = test::Chunk("MTrk", Eot());
    const Bytes sequence = Cat({test::ChunkWithLength("MThd", 6, {0x00, 0x00}), track});
    const SalvagedSequence salvaged = SalvageSequence(sequence, {true, {10}, {}}, 0);
    EXPECT_EQ(salvaged.bytes, Cat({test::MidiHeader(1, 96, 0), track}));
    EXPECT_TRUE(salvaged.account.headerCut);
    EXPECT_TRUE(salvaged.account.divisionReplaced);
}

TEST(Salvage, PlaceWithoutAnIdInsideAnEarlierChunkIsNoTrack) {
    // A text event of the first track holds what looks like a chunk header
    // whose length ends it exactly where the second track begins.
    const Bytes text = Cat({{'x', 'x', 'x', 'x'}, test::BigEndian32(6), {'a', 'b'}});
    const Bytes data = Cat({{0x00, 0xFF, 0x01, 0x0A}, text, Eot()});
    const Bytes sequence =
        Cat({test::MidiHeader(2), test::Chunk("MTrk", data), test::Chunk("MTrk", Eot())});
    const SalvagedSequence salvaged = SalvageSequence(sequence, {true, {14, 40}, {26}}, 0);
    EXPECT_EQ(salvaged.bytes, sequence);

    // The same bytes after a chunk whose length ends at them: a track.
    const Bytes spoilt = Cat({test::MidiHeader(2), test::Chunk("MTrk", Eot()),
                              test::ChunkWithLength("xxxx", 4, Eot()), test::Chunk("MTrk", Eot())});
    const SalvagedSequence recovered = SalvageSequence(spoilt, {true, {14, 38}, {26}}, 0);
    EXPECT_EQ(recovered.bytes, Cat({test::MidiHeader(3), test::Chunk("MTrk", Eot()),
                                    test::Chunk("MTrk", Eot()), test::Chunk("MTrk", Eot())}));
    EXPECT_TRUE(recovered.account.tracks[1].idRecovered);
}

TEST(Salvage, AWholeTrackAfterALengthThatEndsAtItIsATrackThoughAMetaEventRunsOverIt) {
    // The first track's end spoilt into a meta event whose length runs over
    // the next chunk's header and on into its events; the second track is
    // whole by its own length, and two stray bytes follow it.
    const Bytes second = test::Chunk("MTrk", Cat({{0x00, 0x90, 0x40, 0x40, 0x10, 0x80, 0x40, 0x40}, Eot()}));
    const Bytes first = test::Chunk("MTrk", {0x00, 0x90, 0x3C, 0x40, 0x10, 0x80, 0x3C, 0x40, 0x00, 0xFF, 0x07, 12});
    const Bytes last = test::Chunk("MTrk", Eot());
    const Bytes sequence = Cat({test::MidiHeader(3), first, second, {0x01, 0x02}, last});
    const auto at = [](std::size_t offset) { return static_cast<std::int32_t>(offset); };
    const std::size_t secondAt = 14 + first.size();
    const std::size_t strayAt = secondAt + second.size();
    const SalvagedSequence salvaged =
        SalvageSequence(sequence, {true, {14, at(secondAt), at(strayAt + 2)}, {at(strayAt)}}, 0);
    test::StrictFile read;
    ASSERT_EQ(test::ReadStrictly(salvaged.bytes, &read), "");
    ASSERT_EQ(read.tracks.size(), 3u);
    EXPECT_EQ(Bytes(read.tracks[1].chunk.begin(), read.tracks[1].chunk.end()), second);
}

}  // namespace
}  // namespace seqwright
