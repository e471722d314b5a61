// Writes the input of the crash tests:
//   seqwright-write-crash-input SEQUENCES TRACK_BYTES FILE
// SEQUENCES sequences of 17 tracks of about TRACK_BYTES each, every eighth
// (the 2nd, the 10th, ...) with 16 tracks so that it is dropped and saved
// as a sequence file, then a trailer chunk.

#include <cstdlib>
#include <fstream>
#include <iostream>
#include <string>

#include "ChunkBuilder.h"

using namespace seqwright::test;

int main(int argc, char** argv) {
    if (argc != 4) {
        std::cerr << "usage: seqwright-write-crash-input SEQUENCES TRACK_BYTES FILE\n";
        return 2;
    }
    const int sequences = std::atoi(argv[1]);
    const auto trackBytes = static_cast<std::size_t>(std::atol(argv[2]));
    std::ofstream out(argv[3], std::ios::binary);
    auto put = [&](const Bytes& bytes) {
        out.write(reinterpret_cast<const char*>(bytes.data()),
                  static_cast<std::streamsize>(bytes.size()));
    };
    for (int n = 1; n <= sequences; ++n) {
        const int tracks = n % 8 == 2 ? 16 : 17;
        put(Header());
        for (int t = 0; t < tracks; ++t) {
            put(Track(trackBytes + static_cast<std::size_t>(t), static_cast<std::uint8_t>(n + t)));
        }
    }
    put(Trailer());
    out.close();
    if (!out) {
        std::cerr << "seqwright-write-crash-input: cannot write " << argv[3] << "\n";
        return 2;
    }
    return 0;
}
