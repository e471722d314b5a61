// Measures what the playable copies keep: writes a broad set of damaged All
// Sequence files of real events, one folder each, repairs each with playable
// copies, and prints how many events of the damaged tracks the copies kept,
// by kind of damage. scripts/playable-figures then opens every file written
// with mido and midicsv.
//   seqwright-playable-figures FOLDER [COUNT [SEED]]

#include <cstdio>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "ChunkBuilder.h"
#include "MidiBuilder.h"
#include "RepairRun.h"
#include "SilentDisplay.h"
#include "RunObserver.h"
#include "Salvage.h"
#include "SplitMix64.h"
#include "TempFolder.h"

using namespace seqwright;
using test::Bytes;

namespace {

class Rng {
  public:
    explicit Rng(std::uint64_t seed) : bits_(seed) {}
    std::uint64_t Next() { return bits_.Next(); }
    std::size_t Below(std::size_t bound) { return static_cast<std::size_t>(Next() % bound); }

  private:
    test::SplitMix64 bits_;
};

enum Damage { Missing, Doubled, TooLong, TooShort, Foreign, SmashedId, SmashedByte, DivisionZero,
              HeaderOnly, TailCut, kDamageKinds };
const char* const kDamageNames[] = {"track missing",   "track doubled",  "length too long",
                                    "length too short", "foreign bytes", "id smashed",
                                    "event byte smashed", "division 0",  "header only",
                                    "tail cut off"};

struct Piece {
    Bytes bytes;
    int events = 0;               // of the track, End of Track aside; 0 for foreign bytes
    bool track = true;
    int damage = -1;              // the damage done to this track, if any
};

// A track chunk as it lies in the image written.
struct Placed {
    std::int32_t offset;
    std::size_t size;
    int events;
    int damage;  // -1 none, -2 cut away whole
};

struct Tally {
    int tracks = 0;
    long events = 0;
    long kept = 0;
};

// Events kept, by the input offset of the track chunk they came from, and
// where the sequences with copies lie.
class KeptEvents final : public RunObserver {
  public:
    void OnPlayableCopy(std::int32_t, const std::string&, const SalvageAccount& account) override {
        ++copies;
        copied = true;
        for (const TrackSalvage& track : account.tracks) byOffset[track.offset] = track.events;
    }
    void OnSequence(const SequenceSettled& settled) override {
        if (copied) copiedRanges.emplace_back(settled.offset, settled.offset + settled.length);
        copied = false;
    }
    bool InCopy(std::int32_t offset) const {
        for (const auto& [start, end] : copiedRanges) {
            if (offset >= start && offset < end) return true;
        }
        return false;
    }

    std::map<std::int32_t, int> byOffset;
    std::vector<std::pair<std::int32_t, std::int32_t>> copiedRanges;
    int copies = 0;
    bool copied = false;
};

std::uint32_t LengthOf(const Bytes& chunk) {
    return (std::uint32_t{chunk[4]} << 24) | (std::uint32_t{chunk[5]} << 16) |
           (std::uint32_t{chunk[6]} << 8) | chunk[7];
}

void SetLength(Bytes& chunk, std::uint32_t length) {
    const Bytes field = test::BigEndian32(length);
    std::copy(field.begin(), field.end(), chunk.begin() + 4);
}

std::vector<Piece> SequencePieces(Rng& rng, std::uint8_t seed) {
    std::vector<Piece> pieces;
    const test::MidiTrackData conductor = test::ConductorData();
    pieces.push_back({test::Chunk("MTrk", conductor.data),
                      static_cast<int>(conductor.eventEnds.size())});
    for (int t = 1; t < 17; ++t) {
        const test::MidiTrackData notes = test::NotesData(
            static_cast<int>(rng.Below(4) == 0 ? 0 : 10 + rng.Below(300)),
            static_cast<std::uint8_t>((t - 1) % 16), static_cast<std::uint8_t>(seed + t));
        pieces.push_back({test::Chunk("MTrk", notes.data), static_cast<int>(notes.eventEnds.size())});
    }
    return pieces;
}

// One damage of the kind to a random track; false when it does not apply.
bool Spoil(int kind, std::vector<Piece>& pieces, Bytes& header, std::map<int, Tally>& lost,
           Rng& rng) {
    std::vector<std::size_t> tracks;
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        if (pieces[i].track && pieces[i].damage < 0) tracks.push_back(i);
    }
    if (tracks.size() < 2) return false;
    const std::size_t at = tracks[rng.Below(tracks.size() - 1)];  // never the last: it has a next
    Piece& piece = pieces[at];
    Bytes& chunk = piece.bytes;
    const std::uint32_t length = LengthOf(chunk);
    switch (kind) {
        case Missing:
            lost[kind].tracks++;
            lost[kind].events += piece.events;
            pieces.erase(pieces.begin() + static_cast<std::ptrdiff_t>(at));
            return true;
        case Doubled: {
            const Piece copy = piece;
            pieces.insert(pieces.begin() + static_cast<std::ptrdiff_t>(at), copy);
            return true;
        }
        case TooLong: {
            const std::size_t next = pieces[at + 1].bytes.size();
            SetLength(chunk, length + 1 + static_cast<std::uint32_t>(rng.Below(next - 1)));
            break;
        }
        case TooShort:
            if (length < 2) return false;
            SetLength(chunk, length - 1 - static_cast<std::uint32_t>(rng.Below(length - 1)));
            break;
        case Foreign: {
            Piece foreign;
            foreign.track = false;
            foreign.bytes.resize(16 + rng.Below(500));
            for (auto& byte : foreign.bytes) {
                do byte = static_cast<std::uint8_t>(rng.Next());
                while (byte == 'M');
            }
            pieces.insert(pieces.begin() + static_cast<std::ptrdiff_t>(at + 1), foreign);
            return true;
        }
        case SmashedId:
            chunk[1 + rng.Below(3)] ^= static_cast<std::uint8_t>(1 + rng.Below(0x1F));
            break;
        case SmashedByte:
            if (length == 0) return false;
            chunk[8 + rng.Below(length)] = static_cast<std::uint8_t>(rng.Next());
            break;
        case DivisionZero:
            header[12] = header[13] = 0;
            return true;
        case HeaderOnly:
            for (const Piece& each : pieces) {
                if (!each.track) continue;
                lost[kind].tracks++;
                lost[kind].events += each.events;
            }
            pieces.clear();
            return true;
        default:
            return false;
    }
    piece.damage = kind;
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2 || argc > 4) {
        std::fprintf(stderr, "usage: seqwright-playable-figures FOLDER [COUNT [SEED]]\n");
        return 2;
    }
    const std::string folder = argv[1];
    const int count = argc > 2 ? std::stoi(argv[2]) : 300;
    Rng rng(argc > 3 ? std::stoull(argv[3]) : 1);

    std::map<int, Tally> damaged, lost;
    int files = 0, sequences = 0, damagedSequences = 0, copies = 0, inFixed = 0;
    for (int f = 0; f < count; ++f) {
        Bytes image;
        std::vector<Placed> placed;
        const int sequenceCount = 3 + static_cast<int>(rng.Below(10));
        const bool tailCut = rng.Below(4) == 0;
        std::size_t lastStart = 0;
        for (int s = 0; s < sequenceCount; ++s) {
            Bytes header = test::MidiHeader(17, rng.Below(2) == 0 ? 96 : 480);
            std::vector<Piece> pieces = SequencePieces(rng, static_cast<std::uint8_t>(f * 13 + s));
            if (rng.Below(3) == 0) {
                ++damagedSequences;
                const int kinds = 1 + static_cast<int>(rng.Below(2));
                for (int k = 0, tries = 0; k < kinds && tries < 20; ++tries) {
                    if (Spoil(static_cast<int>(rng.Below(HeaderOnly + 1)), pieces, header, lost, rng)) ++k;
                }
            }
            lastStart = image.size();
            image.insert(image.end(), header.begin(), header.end());
            for (const Piece& piece : pieces) {
                if (piece.track) {
                    placed.push_back({static_cast<std::int32_t>(image.size()), piece.bytes.size(),
                                      piece.events, piece.damage});
                }
                image.insert(image.end(), piece.bytes.begin(), piece.bytes.end());
            }
            ++sequences;
        }
        if (tailCut && image.size() > lastStart + 14) {
            // Somewhere in the last sequence: the tracks after the cut are
            // lost, the one it runs through is damaged.
            const std::size_t cut = lastStart + 14 + rng.Below(image.size() - lastStart - 14);
            image.resize(cut);
            for (Placed& track : placed) {
                const auto start = static_cast<std::size_t>(track.offset);
                if (start >= cut) {
                    lost[TailCut].tracks++;
                    lost[TailCut].events += track.events;
                    track.damage = -2;
                } else if (track.damage < 0 && start + track.size > cut) {
                    track.damage = TailCut;
                }
            }
        } else {
            const Bytes trailer = test::Trailer(32);
            image.insert(image.end(), trailer.begin(), trailer.end());
        }

        const std::string file = folder + "/" + std::to_string(f) + "/damaged.mfb";
        std::filesystem::create_directories(test::FromUtf8(folder + "/" + std::to_string(f)));
        test::WriteBytes(file, image);
        seqwright::SilentDisplay display;
        KeptEvents kept;
        RepairOptions options;
        options.playableCopies = true;
        options.observer = &kept;
        const RepairResult result = RepairFile(file, display, options);
        if (!result.ok) {
            std::fprintf(stderr, "%s: %s\n", file.c_str(), result.error.text.c_str());
            return 1;
        }
        ++files;
        copies += kept.copies;
        for (const Placed& track : placed) {
            if (track.damage < 0) continue;
            if (!kept.InCopy(track.offset)) {
                ++inFixed;  // its sequence still has 17 track chunks: no sequence file
                continue;
            }
            Tally& tally = damaged[track.damage];
            tally.tracks++;
            tally.events += track.events;
            const auto found = kept.byOffset.find(track.offset);
            if (found != kept.byOffset.end()) tally.kept += found->second;
        }
    }

    std::printf("%d files, %d sequences (%d damaged by hand), %d playable copies\n", files,
                sequences, damagedSequences, copies);
    std::printf("damaged tracks in sequences kept in the FIXED file (no copy): %d\n", inFixed);
    std::printf("damaged tracks of the sequence files, by damage: tracks, events, events kept "
                "in the copies\n");
    Tally all;
    for (const auto& [kind, tally] : damaged) {
        std::printf("  %-20s %5d %8ld %8ld (%.1f%%)\n", kDamageNames[kind], tally.tracks,
                    tally.events, tally.kept, tally.events ? 100.0 * tally.kept / tally.events : 100.0);
        all.tracks += tally.tracks;
        all.events += tally.events;
        all.kept += tally.kept;
    }
    std::printf("  %-20s %5d %8ld %8ld (%.1f%%)\n", "all damaged tracks", all.tracks, all.events,
                all.kept, all.events ? 100.0 * all.kept / all.events : 100.0);
    std::printf("tracks lost whole (no bytes left to salvage): tracks, events\n");
    for (const auto& [kind, tally] : lost) {
        std::printf("  %-20s %5d %8ld\n", kDamageNames[kind], tally.tracks, tally.events);
    }
    return 0;
}
