// Writes a set of real-looking damaged All Sequence files into a folder, for
// comparing what two builds of the command line make of them.

#include <iostream>
#include <string>

#include "ChunkBuilder.h"
#include "TempFolder.h"

using namespace seqwright::test;

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: seqwright-write-fixtures FOLDER\n";
        return 2;
    }
    const std::string folder = std::string(argv[1]) + "/";
    const Bytes s1 = Sequence(17, 1), s2 = Sequence(16, 2), s3 = Sequence(17, 3);
    const struct {
        const char* name;
        Bytes bytes;
    } fixtures[] = {
        {"sound.mfb", Cat({s1, s3, Trailer()})},
        {"\xC3\x91" "and\xC3\xBA \xE6\x97\xA5\xE6\x9C\xAC.mfb", Cat({s1, s2, s3, Trailer()})},
        {"foreign bytes.mfb", Cat({Filler(33), s1, Filler(7), s3, Trailer(300)})},
        {"short length.mfb", Cat({s1, Header(), ChunkWithLength("MTrk", 3, Filler(40)), s3, Trailer()})},
        {"long length.mfb", Cat({s1, Header(), ChunkWithLength("MTrk", 90, Filler(10)), Track(), Track(), s3, Trailer()})},
        {"no trailer.mfb", Cat({s1, s2})},
        {"eighteen.mfb", Cat({Sequence(18, 4), s1, Trailer()})},
        {"trailer first.mfb", Cat({Track(), Track(), Trailer(), s1})},
        {"cut short.mfb", Cat({s1, ChunkWithLength("MPly", 500, Filler(20))})},
    };
    for (const auto& fixture : fixtures) WriteBytes(folder + fixture.name, fixture.bytes);
    return 0;
}
