/*
 * Builds benchmark inputs of an exact size whose chunk lengths, track data or single bytes are
 * wrong or unusual, each shape chosen by a short name. Parsing turns a name into a kind and, for
 * two kinds, a number; WriteHostile then hands the kind to its builder. One generator, seeded
 * there, is passed by reference through the builders, so the order of the draws decides the bytes
 * and reordering them changes the image. Most shapes are built whole in memory and reach the sink
 * in one call; smashed tracks go out a sequence at a time. The builders subtract their framing
 * from the size, so the minimum size must hold first.
 */
#include "HostileShapes.h"

#include <algorithm>
#include <array>
#include <cassert>
#include <charconv>
#include <vector>

#include "FixtureRng.h"

namespace seqwright::bench {

namespace {

using Bytes = std::vector<std::uint8_t>;

constexpr std::size_t kChunkHeader = 8;
constexpr std::size_t kHeaderChunk = kChunkHeader + 6;
// Must match what PutTrailer writes, since the builders set aside this many bytes for it.
constexpr std::size_t kTrailer = kChunkHeader + 4;
// A header, one track's chunk header and the trailer.
constexpr std::size_t kOneTrackFrame = kHeaderChunk + kChunkHeader + kTrailer;
// Four bytes for the first note with its status, one for a delta time and three for the End of
// Track event.
constexpr std::size_t kSmallestNotes = 8;  // a note and the End of Track
constexpr std::size_t kSmashedTrackData = 24;
constexpr std::size_t kSmashedTrackSpread = 104;
// The largest sequence of short tracks: 14 + 17 * (8 + 24 + 104) = 2326 bytes.
constexpr std::size_t kSmashedSequenceBound =
    kHeaderChunk + 17 * (kChunkHeader + kSmashedTrackData + kSmashedTrackSpread);

void Put(Bytes& out, std::initializer_list<std::uint8_t> bytes) {
    out.insert(out.end(), bytes.begin(), bytes.end());
}

void PutChunkHeader(Bytes& out, std::string_view id, std::uint64_t length) {
    out.insert(out.end(), id.begin(), id.end());
    // Big-endian, as MIDI files store it: 300 goes out as 00 00 01 2C. Only the low 32 bits are
    // written.
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<std::uint8_t>(length >> shift));
}

// Format 1 at 96 ticks a beat.
void PutHeader(Bytes& out, int tracks) {
    PutChunkHeader(out, "MThd", 6);
    Put(out, {0x00, 0x01, static_cast<std::uint8_t>(tracks >> 8), static_cast<std::uint8_t>(tracks), 0x00,
              0x60});
}

void PutTrailer(Bytes& out) {
    PutChunkHeader(out, "MPly", 4);
    Put(out, {0x00, 0x00, 0x00, 0x00});
}

// A note on with its status, then notes in running status, on and off by
// turns: delta times and keys below 0x60, velocities 0x10 to 0x7E.
class Notes {
  public:
    explicit Notes(Rng& rng) : rng_(rng) {}

    void First(Bytes& out) { Put(out, {0x00, 0x90, 0x3C, 0x40}); }
    // Adds exactly three bytes, a count PutNoteData relies on. All are below 0x80, so the delta
    // time is a single byte and running status holds.
    void Next(Bytes& out) {
        const auto delta = static_cast<std::uint8_t>(rng_.Below(0x60));
        // Drawn only for a note on; the note off that follows reuses the key, with velocity 0 as
        // its mark.
        if (on_) key_ = static_cast<std::uint8_t>(rng_.Below(0x60));
        const auto velocity = on_ ? static_cast<std::uint8_t>(0x10 + rng_.Below(0x6F)) : std::uint8_t{0};
        Put(out, {delta, key_, velocity});
        on_ = !on_;
    }

  private:
    Rng& rng_;
    std::uint8_t key_ = 0x3C;
    bool on_ = true;
};

// Exactly `size` (at least kSmallestNotes) bytes of a track's data: notes,
// then an End of Track whose delta time takes up the one or two bytes the
// notes cannot.
void PutNoteData(Bytes& out, std::size_t size, Rng& rng) {
    assert(size >= kSmallestNotes);
    Notes notes(rng);
    notes.First(out);
    // For 24 bytes: 5 events and 1 byte over, so 4 + 15 for the notes, 2 for the longer delta time
    // and 3 for the event.
    const std::size_t events = (size - kSmallestNotes) / 3;
    for (std::size_t e = 0; e < events; ++e) notes.Next(out);
    switch ((size - kSmallestNotes) % 3) {
        case 0:
            Put(out, {0x00});
            break;
        case 1:
            // A delta time of 128 ticks, which needs two bytes; the three-byte one below is 16384
            // ticks.
            Put(out, {0x81, 0x00});
            break;
        default:
            Put(out, {0x81, 0x80, 0x00});
            break;
    }
    Put(out, {0xFF, 0x2F, 0x00});
}

void WriteShortLengthRuns(std::uint64_t size, std::uint32_t block, Rng& rng, const FixtureSink& sink) {
    constexpr std::size_t kZeros = 9;
    Bytes out;
    out.reserve(static_cast<std::size_t>(size));
    PutHeader(out, 1);
    // The length claims 16 bytes, but the blocks below run on up to the trailer.
    PutChunkHeader(out, "MTrk", 16);
    const std::size_t end = static_cast<std::size_t>(size) - kTrailer;
    // Needs a block larger than the zeros; the smallest that parsing lets through, 16, leaves 7
    // bytes: the first note and one more event.
    const std::size_t noteBytes = block - kZeros;
    Bytes piece;
    while (out.size() < end) {
        // The notes of a block (of 256: the first with its status, 40
        // pairs and one more), the last cut short where they do not fit.
        piece.clear();
        Notes notes(rng);
        notes.First(piece);
        while (piece.size() < noteBytes) notes.Next(piece);
        // The last event may overrun: a block of 257 has 248 note bytes, but the loop stops at
        // 250. The next resize adds the zeros.
        piece.resize(noteBytes);
        piece.resize(block, 0x00);
        // The last block is cut at the trailer's place, so the image comes out at exactly the size
        // asked for.
        out.insert(out.end(), piece.begin(),
                   piece.begin() + static_cast<std::ptrdiff_t>(std::min(piece.size(), end - out.size())));
    }
    PutTrailer(out);
    sink(out);
}

// Only Notes yields well-formed track data with an End of Track; the others fill the track to its
// last byte.
enum class Filling { Notes, Random, Low, Zeros };

// One sequence of one track whose length is true, its data filled so.
Bytes OneTrack(std::uint64_t size, Filling filling, Rng& rng) {
    Bytes out;
    out.reserve(static_cast<std::size_t>(size));
    const std::size_t data = static_cast<std::size_t>(size) - kOneTrackFrame;
    PutHeader(out, 1);
    PutChunkHeader(out, "MTrk", data);
    switch (filling) {
        case Filling::Notes:
            PutNoteData(out, data, rng);
            break;
        case Filling::Random:
        case Filling::Low:
            for (std::size_t i = 0; i < data; ++i) {
                // One draw a byte for both fillings, so with the same seed and size they differ
                // only in the top bit.
                const auto byte = static_cast<std::uint8_t>(rng.Next());
                out.push_back(filling == Filling::Low ? byte & 0x7F : byte);
            }
            break;
        case Filling::Zeros:
            out.resize(out.size() + data, 0x00);
            break;
    }
    PutTrailer(out);
    return out;
}

void WriteHit(std::uint64_t size, std::uint32_t period, Rng& rng, const FixtureSink& sink) {
    Bytes out = OneTrack(size, Filling::Notes, rng);
    const std::size_t data = kHeaderChunk + kChunkHeader;
    // The End of Track is left whole.
    const std::size_t dataEnd = out.size() - kTrailer - 4;
    // The first hit lies one period into the data. With 40 bytes of data and a period of 8, hits
    // start at 8, 16, 24 and 32. A period longer than the data leaves the notes untouched.
    for (std::size_t at = data + period; at + 4 <= dataEnd; at += period) {
        for (std::size_t k = 0; k < 4; ++k) out[at + k] = static_cast<std::uint8_t>(rng.Next());
    }
    sink(out);
}

// 17 tracks of notes, one byte of each chunk changed; `total` bytes in all
// when not 0 (its last track takes up the rest), else short tracks alone.
void PutSmashedSequence(Bytes& out, std::size_t total, Rng& rng) {
    std::array<std::size_t, 17> sizes{};
    // 24 to 128 bytes each, all drawn before anything is written, so that the last can still be
    // adjusted to the total.
    for (auto& data : sizes) data = kSmashedTrackData + rng.Below(kSmashedTrackSpread + 1);
    if (total != 0) {
        std::size_t others = kHeaderChunk + sizes.size() * kChunkHeader;
        for (std::size_t t = 0; t + 1 < sizes.size(); ++t) others += sizes[t];
        assert(total >= others + kSmallestNotes);
        sizes.back() = total - others;
    }
    PutHeader(out, 17);
    for (const std::size_t data : sizes) {
        const std::size_t start = out.size();
        PutChunkHeader(out, "MTrk", data);
        PutNoteData(out, data, rng);
        // May fall on the id, the length or the data of this track; the sequence's own header
        // chunk is never touched.
        const std::size_t at = start + rng.Below(static_cast<std::uint32_t>(kChunkHeader + data));
        // The XOR value is 1 to 255, never 0, so the byte is sure to change, while the size stays
        // the same.
        out[at] = static_cast<std::uint8_t>(out[at] ^ (1 + rng.Below(255)));
    }
}

void WriteSmashedTracks(std::uint64_t size, Rng& rng, const FixtureSink& sink) {
    const std::uint64_t budget = size - kTrailer;
    Bytes out;
    std::uint64_t written = 0;
    // A sequence takes at most one bound, so at least one bound, 2326 bytes, is left for the last.
    // Its first 16 tracks and framing need at most 2198, which leaves its final track more than
    // the smallest notes.
    while (budget - written >= 2 * kSmashedSequenceBound) {
        out.clear();
        PutSmashedSequence(out, 0, rng);
        sink(out);
        written += out.size();
    }
    out.clear();
    PutSmashedSequence(out, static_cast<std::size_t>(budget - written), rng);
    PutTrailer(out);
    sink(out);
}

constexpr std::string_view kHitPrefix = "hit-every-";
constexpr std::string_view kRunsName = "short-length-runs";
constexpr std::uint32_t kRunsBlock = 256;
constexpr std::uint32_t kSmallestRunsBlock = 16;  // room for a note and the zeros
constexpr std::uint32_t kSmallestHitPeriod = 8;
constexpr std::uint32_t kLargestPeriod = 1u << 30;

}  // namespace

namespace {

// The number after a name's prefix, if it is all the rest of the name.
std::optional<std::uint32_t> NumberAfter(std::string_view name, std::string_view prefix) {
    if (!name.starts_with(prefix)) return std::nullopt;
    name.remove_prefix(prefix.size());
    std::uint32_t number = 0;
    // An empty rest, a sign or a number too large for 32 bits gives an error; trailing characters,
    // as in "8x", leave end short of the name's end.
    const auto [end, error] = std::from_chars(name.data(), name.data() + name.size(), number);
    if (error != std::errc() || end != name.data() + name.size()) return std::nullopt;
    return number;
}

}  // namespace

std::optional<HostileShape> ParseHostileShape(std::string_view name) {
    if (name == kRunsName) return HostileShape{HostileKind::ShortLengthRuns, kRunsBlock};
    // The temporary prefix lives until NumberAfter returns, and the result holds a number, not a
    // view into it.
    if (const auto block = NumberAfter(name, std::string(kRunsName) + "-")) {
        if (*block < kSmallestRunsBlock || *block > kLargestPeriod) return std::nullopt;
        return HostileShape{HostileKind::ShortLengthRuns, *block};
    }
    if (const auto period = NumberAfter(name, kHitPrefix)) {
        if (*period < kSmallestHitPeriod || *period > kLargestPeriod) return std::nullopt;
        return HostileShape{HostileKind::Hit, *period};
    }
    // A kind without a number must be listed here to be found by name; comparing with
    // HostileShapeName keeps the spelling in one place.
    for (const auto kind : {HostileKind::RandomInTrack, HostileKind::LowInTrack, HostileKind::LowBytes,
                            HostileKind::ZerosInTrack, HostileKind::SmashedTracks}) {
        if (name == HostileShapeName({kind})) return HostileShape{kind};
    }
    return std::nullopt;
}

std::string HostileShapeName(const HostileShape& shape) {
    switch (shape.kind) {
        case HostileKind::ShortLengthRuns:
            // The default block is named without its number, so "short-length-runs-256" parses but
            // is named back in the short form.
            return shape.period == kRunsBlock ? std::string(kRunsName)
                                              : std::string(kRunsName) + "-" + std::to_string(shape.period);
        case HostileKind::Hit:
            return std::string(kHitPrefix) + std::to_string(shape.period);
        case HostileKind::RandomInTrack:
            return "random-in-track";
        case HostileKind::LowInTrack:
            return "low-in-track";
        case HostileKind::LowBytes:
            return "low-bytes";
        case HostileKind::ZerosInTrack:
            return "zeros-in-track";
        case HostileKind::SmashedTracks:
            return "smashed-tracks";
    }
    return "";
}

std::uint64_t MinimumHostileSize(const HostileShape& shape) {
    switch (shape.kind) {
        case HostileKind::LowBytes:
            return 1;
        case HostileKind::SmashedTracks:
            // 4664 bytes: enough for WriteSmashedTracks to write one sequence of short tracks and
            // still have room for the last.
            return kTrailer + 2 * kSmashedSequenceBound;
        default:
            return kOneTrackFrame + kSmallestNotes;
    }
}

void WriteHostile(const HostileShape& shape, std::uint64_t size, std::uint64_t seed,
                  const FixtureSink& sink) {
    assert(size >= MinimumHostileSize(shape));
    Rng rng(seed);
    switch (shape.kind) {
        case HostileKind::ShortLengthRuns:
            WriteShortLengthRuns(size, shape.period, rng, sink);
            break;
        case HostileKind::Hit:
            WriteHit(size, shape.period, rng, sink);
            break;
        case HostileKind::RandomInTrack:
            sink(OneTrack(size, Filling::Random, rng));
            break;
        case HostileKind::LowInTrack:
            sink(OneTrack(size, Filling::Low, rng));
            break;
        case HostileKind::ZerosInTrack:
            sink(OneTrack(size, Filling::Zeros, rng));
            break;
        case HostileKind::LowBytes: {
            Bytes out(static_cast<std::size_t>(size));
            // Bytes 0 to 0x7F throughout, with no header, track or trailer placed around them.
            for (auto& byte : out) byte = static_cast<std::uint8_t>(rng.Next() & 0x7F);
            sink(out);
            break;
        }
        case HostileKind::SmashedTracks:
            WriteSmashedTracks(size, rng, sink);
            break;
    }
}

}  // namespace seqwright::bench
