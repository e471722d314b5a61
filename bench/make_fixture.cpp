// Writes a benchmark input of an exact size, or of a number of sequences:
//   seqwright-make-fixture sound|damaged|random|sectors|tracks SIZE FILE [SEED]
//   seqwright-make-fixture sequences COUNT FILE [SEED]
//   seqwright-make-fixture HOSTILE-SHAPE SIZE FILE [SEED]
// SIZE is in bytes, or with K, M or G for KiB, MiB or GiB.

#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>

#include "Fixture.h"
#include "HostileShapes.h"

namespace {

constexpr const char* kUsage =
    "Usage: seqwright-make-fixture sound|damaged|random|sectors|tracks SIZE FILE [SEED]\n"
    "       seqwright-make-fixture sequences COUNT FILE [SEED]\n"
    "       seqwright-make-fixture short-length-runs[-K]|hit-every-K|random-in-track|\n"
    "                              low-in-track|low-bytes|zeros-in-track|smashed-tracks\n"
    "                              SIZE FILE [SEED]\n"
    "SIZE in bytes, or with K, M or G for KiB, MiB or GiB. COUNT sequences (2 or\n"
    "more) as the instrument writes them, the second one a track short. The same\n"
    "SEED (1 when left out) gives the same bytes.\n";

// Takes the text only when all of it is one decimal number. from_chars stops at the first
// character that doesn't fit, so "12x" ends early and the check of the end refuses it. A sign, a
// leading space or a number too large for 64 bits is refused as well.
bool ParseNumber(std::string_view text, std::uint64_t& value) {
    if (text.empty()) return false;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    return error == std::errc() && end == text.data() + text.size();
}

// A last letter K, M or G becomes a shift of 10, 20 or 30 bits and is cut off before the digits
// are read: "4K" gives 4 << 10 = 4096. A letter by itself leaves an empty text, which ParseNumber
// refuses.
bool ParseSize(std::string_view text, std::uint64_t& size) {
    int shift = 0;
    if (!text.empty()) {
        switch (text.back()) {
            case 'K':
                shift = 10;
                break;
            case 'M':
                shift = 20;
                break;
            case 'G':
                shift = 30;
                break;
            default:
                break;
        }
    }
    if (shift != 0) text.remove_suffix(1);
    // Compared before shifting, since bits shifted out would be lost without notice: with G the
    // largest number that passes is 2^34 - 1.
    if (!ParseNumber(text, size) || size > (UINT64_MAX >> shift)) return false;
    size <<= shift;
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    using namespace seqwright::bench;
    if (argc < 4 || argc > 5) {
        std::fputs(kUsage, stderr);
        return 2;
    }
    const bool bySequences = std::string_view(argv[1]) == "sequences";
    const auto kind = ParseFixtureKind(argv[1]);
    const auto hostile = ParseHostileShape(argv[1]);
    std::uint64_t size = 0;
    std::uint64_t seed = 1;
    // A count takes no suffix, so "2K" is refused here. Its upper bound also keeps the later cast
    // to int in range.
    const bool sizeRead = bySequences ? ParseNumber(argv[2], size) && size >= 2 && size <= 100000
                                      : ParseSize(argv[2], size);
    if ((!kind && !hostile && !bySequences) || !sizeRead || (argc == 5 && !ParseNumber(argv[4], seed))) {
        std::fputs(kUsage, stderr);
        return 2;
    }
    // Both minimums are checked before the file is opened, because "wb" would empty an existing
    // file even for a size that is then refused.
    if (kind && size < MinimumFixtureSize(*kind)) {
        std::fprintf(stderr, "seqwright-make-fixture: a %s fixture needs at least %llu bytes\n",
                     argv[1], static_cast<unsigned long long>(MinimumFixtureSize(*kind)));
        return 2;
    }
    if (hostile && size < MinimumHostileSize(*hostile)) {
        std::fprintf(stderr, "seqwright-make-fixture: a %s fixture needs at least %llu bytes\n",
                     argv[1], static_cast<unsigned long long>(MinimumHostileSize(*hostile)));
        return 2;
    }

    const char* path = argv[3];
    std::FILE* file = std::fopen(path, "wb");
    if (file == nullptr) {
        std::fprintf(stderr, "seqwright-make-fixture: cannot create %s: %s\n", path,
                     std::strerror(errno));
        return 2;
    }
    // Static, as a mebibyte is much for a stack, and the stream uses it until fclose. setvbuf has
    // to come before the first write.
    static char buffer[1 << 20];
    std::setvbuf(file, buffer, _IOFBF, sizeof buffer);
    bool ok = true;
    // After a failed write the remaining pieces are dropped, but the generator still runs to its
    // end.
    const FixtureSink sink = [&](std::span<const std::uint8_t> piece) {
        if (ok && std::fwrite(piece.data(), 1, piece.size(), file) != piece.size()) ok = false;
    };
    if (bySequences) {
        WriteSequenceSet(static_cast<int>(size), seed, sink);
    } else if (hostile) {
        WriteHostile(*hostile, size, seed, sink);
    } else {
        WriteFixture(*kind, size, seed, sink);
    }
    // Closing writes out what the buffer still holds, so a full disk may show only here.
    if (std::fclose(file) != 0) ok = false;
    if (!ok) {
        std::fprintf(stderr, "seqwright-make-fixture: cannot write %s: %s\n", path,
                     std::strerror(errno));
        // A file cut short would not have the exact size asked for, so none is left behind.
        std::remove(path);
        return 2;
    }
    return 0;
}
