// Inputs that are not, or hardly, All Sequence files: each gives a clear
// result and the right exit status.

#include <random>
#include <sstream>

#include <gtest/gtest.h>

#include "ChunkBuilder.h"
#include "CliApp.h"
#include "FileSystem.h"
#include "TempFolder.h"

namespace seqwright {
namespace {

using test::Bytes;
using test::Cat;

struct Outcome {
    int status;
    std::string out;
};

// GoogleTest builds a new fixture for each test, so folder is not shared between tests. Repair
// writes its image under one fixed name, which is why Fixed can find the result without being told
// the input.
class BadInputTest : public ::testing::Test {
  protected:
    Outcome Repair(const Bytes& image) {
        const std::string input = folder.Write("in.mfb", image);
        std::ostringstream out, err;
        const int status = cli::RunCli({input}, out, err, false);
        EXPECT_EQ(err.str(), "");
        // The repair must leave its input byte for byte as it was, whatever the outcome.
        EXPECT_EQ(test::ReadBytes(input), image);
        return {status, out.str()};
    }
    Bytes Fixed() const { return test::ReadBytes(folder.PathOf("in FIXED.mfb")); }
    static bool Has(const std::string& text, const std::string& part) {
        return text.find(part) != std::string::npos;
    }

    test::TempFolder folder;
};

TEST_F(BadInputTest, BytesWithoutAnyChunkGiveAnEmptyFixedFile) {
    // A fixed seed gives the same noise on every run, so a failure can be repeated.
    std::mt19937 random(7);
    Bytes noise(1 << 16);
    for (auto& byte : noise) byte = static_cast<std::uint8_t>(random());
    // Both images go through the same folder, so the second repair meets the FIXED file left by
    // the first.
    for (const Bytes& image : {noise, Bytes(4096, 0)}) {
        const Outcome outcome = Repair(image);
        EXPECT_EQ(outcome.status, 1);
        EXPECT_TRUE(Has(outcome.out, "No trailer chunk found. The FIXED file is empty.\n"));
        EXPECT_TRUE(Has(outcome.out, "Track Count: 0\nHeader Count: 0\n"));
        EXPECT_TRUE(Fixed().empty());
    }
}

TEST_F(BadInputTest, PlainMidiFileIsSavedWholeAsSequenceFile) {
    const Bytes midi = test::Sequence(2);
    const Outcome outcome = Repair(midi);
    EXPECT_EQ(outcome.status, 1);
    EXPECT_TRUE(Has(outcome.out, "Error found in chunk 1; no trailer chunk follows."));
    // With no trailer to close it, the sequence leaves the FIXED file but is saved unchanged as a
    // file of its own.
    EXPECT_EQ(test::ReadBytes(folder.PathOf("smf_1.mid")), midi);
    EXPECT_TRUE(Fixed().empty());
}

TEST_F(BadInputTest, TrailerAloneIsKept) {
    const Outcome outcome = Repair(test::Trailer());
    // A trailer with no sequences before it counts as sound: nothing was dropped, so the status is
    // 0.
    EXPECT_EQ(outcome.status, 0);
    EXPECT_TRUE(Has(outcome.out, "Track Count: 0\nHeader Count: 0\n"));
    EXPECT_EQ(Fixed(), test::Trailer());
}

TEST_F(BadInputTest, ThousandsOfTinySequences) {
    Bytes image, kept;
    for (int i = 0; i < 3000; ++i) {
        // Every hundredth sequence, from i = 0 to i = 2900, gets 1 track and must be dropped,
        // which makes 30 of 3000; the others get 17 and go into kept in the same order. The cast
        // wraps i at 256.
        const Bytes sequence = test::Sequence(i % 100 == 0 ? 1 : 17, static_cast<std::uint8_t>(i));
        image.insert(image.end(), sequence.begin(), sequence.end());
        if (i % 100 != 0) kept.insert(kept.end(), sequence.begin(), sequence.end());
    }
    const Outcome outcome = Repair(Cat({image, test::Trailer()}));
    EXPECT_EQ(outcome.status, 1);
    EXPECT_TRUE(Has(outcome.out, "Header Count: 3000\n"));
    // Chunks are counted from 1, so the last short sequence, i = 2900, is reported as chunk 2901.
    EXPECT_TRUE(Has(outcome.out, "Error found in chunk 2901; only 1 tracks."));
    EXPECT_EQ(Fixed(), Cat({kept, test::Trailer()}));
    // The input and the FIXED file, plus one saved file for each of the 30 dropped sequences.
    EXPECT_EQ(folder.Names().size(), 2u + 30);
}

TEST_F(BadInputTest, OneHugeSequence) {
    Bytes image = test::Header();
    // Built by hand rather than with Sequence, to choose the size given to each of the 17 tracks.
    for (int t = 0; t < 17; ++t) {
        const Bytes track = test::Track(1 << 20, static_cast<std::uint8_t>(t));
        image.insert(image.end(), track.begin(), track.end());
    }
    image = Cat({image, test::Trailer()});
    EXPECT_EQ(Repair(image).status, 0);
    EXPECT_EQ(Fixed(), image);
}

TEST_F(BadInputTest, IdSplitAcrossTheEnd) {
    const Bytes sequence = test::Sequence(17);
    const Outcome outcome = Repair(Cat({sequence, {'M', 'P', 'l'}}));
    EXPECT_EQ(outcome.status, 1);
    EXPECT_TRUE(Has(outcome.out, "Error found in chunk 1; no trailer chunk follows."));
    // The three loose bytes are too few for a whole chunk ID, so they stay at the end of the saved
    // sequence instead of being lost.
    EXPECT_EQ(test::ReadBytes(folder.PathOf("smf_1.mid")), Cat({sequence, {'M', 'P', 'l'}}));
}

}  // namespace
}  // namespace seqwright
