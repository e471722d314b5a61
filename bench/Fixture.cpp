#include "Fixture.h"

#include <algorithm>
#include <array>
#include <cassert>
#include <string>

#include "FixtureRng.h"

namespace seqwright::bench {

namespace {

using Bytes = std::vector<std::uint8_t>;

constexpr std::size_t kChunkHeader = 8;
constexpr std::size_t kHeaderChunk = kChunkHeader + 6;
constexpr std::size_t kEndOfTrack = 4;  // 00 FF 2F 00
// A track of an exact size closes with a text event that takes up the room
// the note events left; it needs 4 to 131 bytes (a one-byte length).
constexpr std::size_t kFillRoom = 24;
constexpr std::size_t kLargestEvent = 9;
constexpr std::size_t kMinTrackData = 64;
constexpr std::size_t kMaxConductorData = 127;
constexpr std::size_t kMaxTrackData = 8191;
constexpr std::size_t kMaxForeignBytes = 511;
// Larger than any sequence the main loop makes, damage included.
constexpr std::size_t kSequenceBound = kHeaderChunk + kChunkHeader + kMaxConductorData +
                                       17 * (kChunkHeader + kMaxTrackData) + kMaxForeignBytes;
constexpr std::size_t kMaxTrailerData = 64;
constexpr std::size_t kSmallestSequence = kHeaderChunk + 17 * (kChunkHeader + kMinTrackData);

void PutBigEndian32(std::uint8_t* at, std::uint32_t value) {
    at[0] = static_cast<std::uint8_t>(value >> 24);
    at[1] = static_cast<std::uint8_t>(value >> 16);
    at[2] = static_cast<std::uint8_t>(value >> 8);
    at[3] = static_cast<std::uint8_t>(value);
}

std::uint32_t GetBigEndian32(const std::uint8_t* at) {
    return (std::uint32_t{at[0]} << 24) | (std::uint32_t{at[1]} << 16) |
           (std::uint32_t{at[2]} << 8) | std::uint32_t{at[3]};
}

void Put(Bytes& out, std::initializer_list<std::uint8_t> bytes) {
    out.insert(out.end(), bytes.begin(), bytes.end());
}

// MIDI variable-length quantity: seven bits a byte, most significant first.
void PutDelta(Bytes& out, std::uint32_t ticks) {
    std::array<std::uint8_t, 5> groups{};
    int count = 0;
    do {
        groups[static_cast<std::size_t>(count++)] = ticks & 0x7F;
        ticks >>= 7;
    } while (ticks != 0);
    while (count > 1) out.push_back(groups[static_cast<std::size_t>(--count)] | 0x80);
    out.push_back(groups[0]);
}

void PutText(Bytes& out, std::uint8_t type, std::string_view text) {
    Put(out, {0x00, 0xFF, type, static_cast<std::uint8_t>(text.size())});
    out.insert(out.end(), text.begin(), text.end());
}

// Starts a chunk whose length is filled in by EndChunk.
std::size_t BeginChunk(Bytes& out, std::string_view id) {
    const std::size_t start = out.size();
    out.resize(start + kChunkHeader);
    std::copy_n(id.data(), 4, out.data() + start);
    return start;
}

void EndChunk(Bytes& out, std::size_t start) {
    PutBigEndian32(out.data() + start + 4,
                   static_cast<std::uint32_t>(out.size() - start - kChunkHeader));
}

std::size_t RoomLeft(const Bytes& out, std::size_t dataStart, std::size_t dataSize) {
    return dataSize - (out.size() - dataStart) - kEndOfTrack;
}

// Takes up the room left with a text event, then ends the track.
void CloseTrack(Bytes& out, std::size_t dataStart, std::size_t dataSize) {
    const std::size_t room = RoomLeft(out, dataStart, dataSize);
    assert(room >= 4 && room <= 131);
    static constexpr std::string_view kWords = "ASR-X pattern take, verse and chorus. ";
    std::string text;
    while (text.size() < room - 4) text += kWords;
    text.resize(room - 4);
    PutText(out, 0x01, text);
    Put(out, {0x00, 0xFF, 0x2F, 0x00});
}

// The first track: names, time and key signature, tempo and tempo changes.
void AppendConductorData(Bytes& out, std::size_t dataSize, Rng& rng) {
    const std::size_t dataStart = out.size();
    PutText(out, 0x03, "Tempo");
    Put(out, {0x00, 0xFF, 0x58, 0x04, 0x04, 0x02, 0x18, 0x08});
    Put(out, {0x00, 0xFF, 0x59, 0x02, 0x00, 0x00});
    const std::uint32_t tempo = 400000 + rng.Below(200000);  // microseconds a beat
    Put(out, {0x00, 0xFF, 0x51, 0x03, static_cast<std::uint8_t>(tempo >> 16),
              static_cast<std::uint8_t>(tempo >> 8), static_cast<std::uint8_t>(tempo)});
    while (RoomLeft(out, dataStart, dataSize) >= kFillRoom + kLargestEvent) {
        PutDelta(out, (1 + rng.Below(8)) * 1920);  // whole bars at 480 ticks a beat
        const std::uint32_t change = tempo - 50000 + rng.Below(100000);
        Put(out, {0xFF, 0x51, 0x03, static_cast<std::uint8_t>(change >> 16),
                  static_cast<std::uint8_t>(change >> 8), static_cast<std::uint8_t>(change)});
    }
    CloseTrack(out, dataStart, dataSize);
}

// A name, a program, volume and pan, then notes on one channel in running
// status, with now and then a modulation change.
void AppendMusicData(Bytes& out, std::size_t dataSize, int trackIndex, Rng& rng) {
    const std::size_t dataStart = out.size();
    const std::string name = "Track " + std::to_string(trackIndex + 1);
    PutText(out, 0x03, name);
    const auto channel = static_cast<std::uint8_t>((trackIndex - 1) % 16);
    const auto controller = static_cast<std::uint8_t>(0xB0 | channel);
    const auto noteOn = static_cast<std::uint8_t>(0x90 | channel);
    Put(out, {0x00, static_cast<std::uint8_t>(0xC0 | channel),
              static_cast<std::uint8_t>(rng.Below(128))});
    Put(out, {0x00, controller, 0x07, static_cast<std::uint8_t>(64 + rng.Below(64))});
    Put(out, {0x00, 0x0A, static_cast<std::uint8_t>(rng.Below(128))});
    std::uint8_t status = controller;
    const std::uint32_t lowNote = 28 + rng.Below(48);
    while (RoomLeft(out, dataStart, dataSize) >= kFillRoom + kLargestEvent) {
        if (rng.OneIn(12)) {
            PutDelta(out, rng.Below(4) * 60);
            if (status != controller) out.push_back(status = controller);
            Put(out, {0x01, static_cast<std::uint8_t>(rng.Below(128))});
            continue;
        }
        PutDelta(out, rng.Below(8) * 60);
        if (status != noteOn) out.push_back(status = noteOn);
        const auto note = static_cast<std::uint8_t>(lowNote + rng.Below(24));
        Put(out, {note, static_cast<std::uint8_t>(40 + rng.Below(88))});
        PutDelta(out, (1 + rng.Below(8)) * 60);
        Put(out, {note, 0x00});  // note on at velocity 0: the note's end
    }
    CloseTrack(out, dataStart, dataSize);
}

// A track with nothing recorded on it: its name and its end.
void AppendEmptyData(Bytes& out, int trackIndex) {
    PutText(out, 0x03, "Track " + std::to_string(trackIndex + 1));
    Put(out, {0x00, 0xFF, 0x2F, 0x00});
}

struct Sequence {
    Bytes bytes;
    std::vector<std::size_t> trackStarts;
};

void BeginSequence(Sequence& sequence, int trackCount) {
    sequence.bytes.clear();
    sequence.trackStarts.clear();
    const std::size_t start = BeginChunk(sequence.bytes, "MThd");
    Put(sequence.bytes, {0x00, 0x01, static_cast<std::uint8_t>(trackCount >> 8),
                         static_cast<std::uint8_t>(trackCount), 0x01, 0xE0});
    EndChunk(sequence.bytes, start);
}

std::size_t BeginTrack(Sequence& sequence) {
    const std::size_t start = BeginChunk(sequence.bytes, "MTrk");
    sequence.trackStarts.push_back(start);
    return start;
}

// A sequence as the instrument writes it: a short conductor track and
// tracks from a few hundred bytes to several KiB, some of them empty.
void BuildSequence(Sequence& sequence, int trackCount, Rng& rng) {
    BeginSequence(sequence, trackCount);
    std::size_t start = BeginTrack(sequence);
    AppendConductorData(sequence.bytes,
                        kMinTrackData + rng.Below(kMaxConductorData - kMinTrackData + 1), rng);
    EndChunk(sequence.bytes, start);
    for (int t = 1; t < trackCount; ++t) {
        start = BeginTrack(sequence);
        if (rng.OneIn(4)) {
            AppendEmptyData(sequence.bytes, t);
        } else {
            const std::uint32_t base = 256u << rng.Below(5);  // 256 to 4096
            AppendMusicData(sequence.bytes, base + rng.Below(base), t, rng);
        }
        EndChunk(sequence.bytes, start);
    }
}

// Exactly `size` bytes (at least kSmallestSequence), so that the image
// comes out at the size asked for.
void BuildSequenceOfSize(Sequence& sequence, std::size_t size, Rng& rng) {
    BeginSequence(sequence, 17);
    std::size_t conductor = kMinTrackData;
    if (size >= kSmallestSequence + 32) conductor += 32;
    const std::size_t rest = size - kHeaderChunk - 17 * kChunkHeader - conductor;
    std::size_t start = BeginTrack(sequence);
    AppendConductorData(sequence.bytes, conductor, rng);
    EndChunk(sequence.bytes, start);
    for (int t = 1; t < 17; ++t) {
        start = BeginTrack(sequence);
        AppendMusicData(sequence.bytes, rest / 16 + (t == 16 ? rest % 16 : 0), t, rng);
        EndChunk(sequence.bytes, start);
    }
    assert(sequence.bytes.size() == size);
}

// The damage a worn disk or a bad transfer leaves: a wrong chunk length,
// foreign bytes between chunks, a spoilt id. Lost or extra tracks are made
// by BuildSequence with another track count.
void Damage(Sequence& sequence, Rng& rng) {
    Bytes& bytes = sequence.bytes;
    const auto& starts = sequence.trackStarts;
    const std::size_t track = 1 + rng.Below(static_cast<std::uint32_t>(starts.size() - 2));
    std::uint8_t* length = bytes.data() + starts[track] + 4;
    switch (rng.Below(4)) {
        case 0:  // too short: the walk lands inside the track's own data
            PutBigEndian32(length, GetBigEndian32(length) - 10);
            break;
        case 1: {  // too long: it points into the next track
            const auto nextSize = static_cast<std::uint32_t>(
                (track + 2 < starts.size() ? starts[track + 2] : bytes.size()) - starts[track + 1]);
            PutBigEndian32(length, GetBigEndian32(length) + 1 + rng.Below(nextSize - 1));
            break;
        }
        case 2: {  // foreign bytes before the next track
            Bytes foreign(16 + rng.Below(kMaxForeignBytes - 15));
            for (auto& byte : foreign) byte = static_cast<std::uint8_t>(rng.Next());
            bytes.insert(bytes.begin() + static_cast<std::ptrdiff_t>(starts[track + 1]),
                         foreign.begin(), foreign.end());
            break;
        }
        default:  // a spoilt id: the track is lost to the walk
            bytes[starts[track] + 3] = 'K';
            break;
    }
}

// The instrument's own closing chunk: a few dozen bytes of settings.
void WriteTrailer(std::size_t trailerData, Rng& rng, const FixtureSink& sink) {
    Bytes trailer;
    const std::size_t start = BeginChunk(trailer, "MPly");
    for (std::size_t i = 0; i < trailerData; ++i) {
        trailer.push_back(static_cast<std::uint8_t>(i % 3 == 0 ? rng.Below(128) : i & 0x0F));
    }
    EndChunk(trailer, start);
    sink(trailer);
}

std::size_t TrailerDataSize(Rng& rng) { return 24 + rng.Below(kMaxTrailerData - 24 + 1); }

constexpr std::size_t kSector = 512;

// A sector of the file, `at` bytes into the sequence that starts `position`
// bytes into the file, wiped or filled with other bytes.
void WipeSector(Sequence& sequence, std::uint64_t position, Rng& rng) {
    Bytes& bytes = sequence.bytes;
    const std::uint64_t first = (position + kHeaderChunk + kSector - 1) / kSector;
    const std::uint64_t last = (position + bytes.size()) / kSector;  // sectors that fit whole
    if (last <= first) return;
    const std::uint64_t sector = (first + rng.Below(static_cast<std::uint32_t>(last - first))) * kSector;
    const auto from = static_cast<std::size_t>(sector - position);
    const bool zeros = rng.OneIn(2);
    for (std::size_t at = from; at < from + kSector; ++at) {
        // No 'M': other bytes that held an id would be another damage.
        do bytes[at] = zeros ? 0 : static_cast<std::uint8_t>(rng.Next());
        while (bytes[at] == 'M');
    }
}

void WriteSequences(FixtureKind kind, std::uint64_t size, std::uint64_t seed,
                    const FixtureSink& sink) {
    const bool damaged = kind == FixtureKind::Damaged;
    const bool tracksAlone = kind == FixtureKind::Tracks;
    Rng rng(seed);
    const std::size_t trailerData = TrailerDataSize(rng);
    const std::uint64_t budget = tracksAlone ? size : size - kChunkHeader - trailerData;
    // The bytes of the sequence that go into the image: without its header
    // chunk for tracks alone.
    const std::size_t skipped = tracksAlone ? kHeaderChunk : 0;
    const auto put = [&](const Sequence& sequence) {
        sink(std::span<const std::uint8_t>(sequence.bytes).subspan(skipped));
    };

    Sequence sequence;
    std::uint64_t written = 0;
    for (std::uint64_t number = 1; budget - written >= 2 * kSequenceBound; ++number) {
        const bool damageThis = damaged && number > 1 && rng.OneIn(16);
        const std::uint32_t how = damageThis ? rng.Below(6) : 0;
        // 4 and 5: a track lost or one too many; the rest spoil the bytes.
        const int trackCount = how == 4 ? 16 : how == 5 ? 18 : 17;
        BuildSequence(sequence, trackCount, rng);
        if (damageThis && how < 4) Damage(sequence, rng);
        if (kind == FixtureKind::Sectors) WipeSector(sequence, written, rng);
        put(sequence);
        written += sequence.bytes.size() - skipped;
    }
    BuildSequenceOfSize(sequence, static_cast<std::size_t>(budget - written) + skipped, rng);
    put(sequence);
    if (!tracksAlone) WriteTrailer(trailerData, rng, sink);
}

void WriteRandom(std::uint64_t size, std::uint64_t seed, const FixtureSink& sink) {
    Rng rng(seed);
    Bytes piece(1 << 20);
    while (size > 0) {
        const std::size_t count =
            static_cast<std::size_t>(std::min<std::uint64_t>(size, piece.size()));
        for (std::size_t i = 0; i < count; i += 8) {
            const std::uint64_t word = rng.Next();
            for (std::size_t k = 0; k < 8 && i + k < count; ++k) {
                piece[i + k] = static_cast<std::uint8_t>(word >> (8 * k));
            }
        }
        sink(std::span<const std::uint8_t>(piece.data(), count));
        size -= count;
    }
}

}  // namespace

std::optional<FixtureKind> ParseFixtureKind(std::string_view name) {
    for (const auto kind : {FixtureKind::Sound, FixtureKind::Damaged, FixtureKind::Random,
                            FixtureKind::Sectors, FixtureKind::Tracks}) {
        if (name == FixtureKindName(kind)) return kind;
    }
    return std::nullopt;
}

std::string_view FixtureKindName(FixtureKind kind) {
    switch (kind) {
        case FixtureKind::Sound:
            return "sound";
        case FixtureKind::Damaged:
            return "damaged";
        case FixtureKind::Random:
            return "random";
        case FixtureKind::Sectors:
            return "sectors";
        case FixtureKind::Tracks:
            return "tracks";
    }
    return "";
}

std::uint64_t MinimumFixtureSize(FixtureKind kind) {
    if (kind == FixtureKind::Random) return 1;
    return kSmallestSequence + kChunkHeader + kMaxTrailerData;
}

void WriteFixture(FixtureKind kind, std::uint64_t size, std::uint64_t seed,
                  const FixtureSink& sink) {
    assert(size >= MinimumFixtureSize(kind));
    if (kind == FixtureKind::Random) {
        WriteRandom(size, seed, sink);
    } else {
        WriteSequences(kind, size, seed, sink);
    }
}

void WriteSequenceSet(int sequences, std::uint64_t seed, const FixtureSink& sink) {
    assert(sequences >= 2);
    Rng rng(seed);
    const std::size_t trailerData = TrailerDataSize(rng);
    Sequence sequence;
    for (int number = 1; number <= sequences; ++number) {
        BuildSequence(sequence, number == 2 ? 16 : 17, rng);
        sink(sequence.bytes);
    }
    WriteTrailer(trailerData, rng, sink);
}

std::vector<std::uint8_t> MakeFixture(FixtureKind kind, std::uint64_t size, std::uint64_t seed) {
    std::vector<std::uint8_t> image;
    image.reserve(static_cast<std::size_t>(size));
    WriteFixture(kind, size, seed, [&image](std::span<const std::uint8_t> piece) {
        image.insert(image.end(), piece.begin(), piece.end());
    });
    return image;
}

}  // namespace seqwright::bench
