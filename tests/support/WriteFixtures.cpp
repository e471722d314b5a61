// Writes a set of real-looking damaged All Sequence files into a folder, for
// comparing what two builds of the command line make of them. With
// --fuzz-seeds each file gets a leading byte, the fuzz target's choice of
// when "Create 1-SEQ" is ticked, and a few more shapes of damage join them.

#include <algorithm>
#include <iostream>
#include <string>
#include <utility>
#include <vector>

#include "ChunkBuilder.h"
#include "MidiBuilder.h"
#include "PlayableCases.h"
#include "TempFolder.h"

using namespace seqwright::test;

int main(int argc, char** argv) {
    const bool seeds = argc == 3 && std::string(argv[1]) == "--fuzz-seeds";
    if (argc != 2 && !seeds) {
        std::cerr << "usage: seqwright-write-fixtures [--fuzz-seeds] FOLDER\n";
        return 2;
    }
    const std::string folder = std::string(argv[argc - 1]) + "/";
    const Bytes s1 = Sequence(17, 1), s2 = Sequence(16, 2), s3 = Sequence(17, 3);
    const struct {
        const char* name;
        Bytes bytes;
    } fixtures[] = {
        {"sound.mfb", Cat({s1, s3, Trailer()})},
        {"\xC3\x91"
         "and\xC3\xBA \xE6\x97\xA5\xE6\x9C\xAC.mfb",
         Cat({s1, s2, s3, Trailer()})},
        {"foreign bytes.mfb", Cat({Filler(33), s1, Filler(7), s3, Trailer(300)})},
        {"short length.mfb",
         Cat({s1, Header(), ChunkWithLength("MTrk", 3, Filler(40)), s3, Trailer()})},
        {"long length.mfb", Cat({s1, Header(), ChunkWithLength("MTrk", 90, Filler(10)), Track(),
                                 Track(), s3, Trailer()})},
        {"no trailer.mfb", Cat({s1, s2})},
        {"eighteen.mfb", Cat({Sequence(18, 4), s1, Trailer()})},
        {"trailer first.mfb", Cat({Track(), Track(), Trailer(), s1})},
        {"cut short.mfb", Cat({s1, ChunkWithLength("MPly", 500, Filler(20))})},
    };
    // Real events, for the playable copies: each kind of damage, and a
    // file damaged as by a worn disk.
    std::vector<std::pair<std::string, Bytes>> playable;
    for (const PlayableCase& damage : PlayableCases()) {
        playable.emplace_back("playable " + damage.name + ".mfb", damage.image);
    }
    playable.emplace_back("playable real-looking.mfb", RealLookingDamagedFile());
    if (!seeds) {
        // Real tracks that lost their header chunk (sequence 0), and more
        // tracks than MIDI readers count; too large for a fuzz seed.
        const Bytes real = RealSequence(17, 2).Joined();
        playable.emplace_back(
            "playable tracks before the first header.mfb",
            Cat({Bytes(real.begin() + 14, real.end()), RealSequence(17, 3).Joined(), Trailer()}));
        Bytes many = MidiHeader(17);
        const Bytes empty = Chunk("MTrk", {0x00, 0xFF, 0x2F, 0x00});
        for (int t = 0; t < 32770; ++t) many.insert(many.end(), empty.begin(), empty.end());
        playable.emplace_back("playable 32770 tracks.mfb", Cat({many, Trailer()}));
        for (const auto& fixture : fixtures) WriteBytes(folder + fixture.name, fixture.bytes);
        for (const auto& [name, bytes] : playable) WriteBytes(folder + name, bytes);
        return 0;
    }
    const struct {
        const char* name;
        Bytes bytes;
    } more[] = {
        {"top bit length",
         Cat({s1, ChunkWithLength("MTrk", 0x80000010u, Filler(8)), s3, Trailer()})},
        {"zero length", Cat({Header(), Chunk("MTrk", {}), Track(), Trailer()})},
        {"trailer only", Trailer(8)},
        {"ids split at end", Cat({s1, {'M', 'P', 'l'}})},
        {"header cut short", Cat({s1, {'M', 'T', 'h', 'd', 0, 0}})},
        {"lower case ids",
         Cat({Chunk("mthd", Filler(6)), Chunk("MTRK", Filler(4)), s1, Trailer()})},
    };
    int n = 0;
    auto write = [&](const Bytes& bytes) {
        for (const std::uint8_t pattern : {0x00, 0xFF, 0x5A}) {
            Bytes seed(1 + bytes.size());
            seed[0] = pattern;
            std::copy(bytes.begin(), bytes.end(), seed.begin() + 1);
            WriteBytes(folder + "seed-" + std::to_string(n++), seed);
        }
    };
    for (const auto& fixture : fixtures) write(fixture.bytes);
    for (const auto& fixture : more) write(fixture.bytes);
    for (const auto& fixture : playable) write(fixture.second);
    return 0;
}
