// A track that claims 16 bytes, followed by a quarter of a MiB of notes in
// running status closed by zeros every 256 bytes: the notes run on past the
// claimed end and every block looks like damage. Whatever the salvage makes
// of it, the outputs must hold as for any input.

#include <algorithm>

#include <gtest/gtest.h>

#include "ChunkBuilder.h"
#include "MidiBuilder.h"
#include "RecordingDisplay.h"
#include "RepairRun.h"
#include "SplitMix64.h"
#include "StrictMidiReader.h"
#include "TempFolder.h"

namespace seqwright {
namespace {

using test::Bytes;
using test::Cat;

// `size` bytes of 256-byte blocks: 247 bytes of notes on channel 1 (a note
// with its status, then notes in running status, on and off by turns: delta
// times and keys below 0x60, velocities 0x10 to 0x7E), then 9 zeros.
Bytes NoteRuns(std::size_t size) {
    test::SplitMix64 random(7);
    const auto below = [&](std::uint32_t bound) {
        return static_cast<std::uint8_t>(((random.Next() >> 32) * bound) >> 32);
    };
    Bytes runs;
    while (runs.size() < size) {
        Bytes block = {0x00, 0x90, 0x3C, 0x40};
        for (int pair = 0; pair < 41; ++pair) {
            const std::uint8_t key = below(0x60);
            block.insert(block.end(), {below(0x60), key, static_cast<std::uint8_t>(0x10 + below(0x6F))});
            if (pair < 40) block.insert(block.end(), {below(0x60), key, 0x00});
        }
        block.resize(256, 0x00);
        runs.insert(runs.end(), block.begin(), block.begin() + static_cast<std::ptrdiff_t>(
                                                                   std::min(block.size(), size - runs.size())));
    }
    return runs;
}

// The copy's events, End of Track aside, are all notes on channel 1 as the
// runs hold them: nothing read from the zeros, nothing made up.
void ExpectRunNotesOnly(std::span<const std::uint8_t> data) {
    std::size_t at = 0;
    std::uint8_t running = 0;
    while (at < data.size()) {
        while (data[at] >= 0x80) ++at;  // the delta time's leading bytes
        ++at;
        ASSERT_LT(at, data.size());
        if (data[at] == 0xFF) {
            ASSERT_EQ(data[at + 1], 0x2F) << "a meta event at " << at;
            EXPECT_EQ(at + 3, data.size()) << "End of Track before the track's end";
            return;
        }
        if (data[at] >= 0x80) running = data[at++];
        ASSERT_EQ(running, 0x90) << "at " << at;
        ASSERT_LE(at + 2, data.size());
        const std::uint8_t key = data[at];
        const std::uint8_t velocity = data[at + 1];
        EXPECT_LT(key, 0x60) << "at " << at;
        EXPECT_TRUE(velocity == 0 || (velocity >= 0x10 && velocity <= 0x7E)) << "at " << at;
        at += 2;
    }
    ADD_FAILURE() << "no End of Track";
}

TEST(PlayableRuns, NotesPastAShortLengthWithZerosEvery256Bytes) {
    // The shape at 256 KiB, between two intact sequences.
    const Bytes shape = Cat({test::MidiHeader(1), test::ChunkWithLength("MTrk", 16, NoteRuns(262110))});
    const test::MidiSequence before = test::RealSequence(17, 1);
    const test::MidiSequence after = test::RealSequence(17, 3);
    const Bytes image = Cat({before.Joined(), shape, after.Joined(), test::Trailer(4)});

    test::TempFolder plain, playable;
    test::RecordingDisplay display;
    display.ticked = true;  // every kept sequence gets a copy too
    ASSERT_TRUE(RepairFile(plain.Write("a.mfb", image), display).ok);
    RepairOptions options;
    options.playableCopies = true;
    const RepairResult result = RepairFile(playable.Write("a.mfb", image), display, options);
    ASSERT_TRUE(result.ok) << result.error.text;

    // The copies change nothing else, and there is one for every sequence.
    std::vector<std::string> expected;
    for (const std::string& name : plain.Names()) {
        expected.push_back(name);
        EXPECT_EQ(test::ReadBytes(playable.PathOf(name)), test::ReadBytes(plain.PathOf(name))) << name;
        if (name.starts_with("smf_")) expected.push_back(name.substr(0, name.size() - 4) + " playable.mid");
    }
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(playable.Names(), expected);

    // The damaged sequence's file is its raw bytes; the intact ones' copies
    // are theirs.
    EXPECT_EQ(test::ReadBytes(playable.PathOf("smf_2.mid")), shape);
    EXPECT_EQ(test::ReadBytes(playable.PathOf("smf_1 playable.mid")), before.Joined());
    EXPECT_EQ(test::ReadBytes(playable.PathOf("smf_3 playable.mid")), after.Joined());

    const Bytes copy = test::ReadBytes(playable.PathOf("smf_2 playable.mid"));
    test::StrictFile read;
    ASSERT_EQ(test::ReadStrictly(copy, &read), "");
    ASSERT_EQ(read.tracks.size(), 1u);
    // At least the note and two pairs of the 16 bytes claimed.
    EXPECT_GE(read.tracks[0].events, 5);
    ExpectRunNotesOnly(read.tracks[0].chunk.subspan(8));
}

}  // namespace
}  // namespace seqwright
