// Measures what the playable copies keep: writes a broad set of damaged All
// Sequence files of real events, one folder each, repairs each with playable
// copies, and prints, by kind of damage, the events of the damaged tracks
// that lie wholly outside the damaged bytes (what can be recovered at most),
// those the copies kept, those they invented (every event of a copy that is
// not one of the track's own in its place with its status, running status
// expanded, and data bytes: a false resume, damaged bytes read as an event,
// an event whose status the damage before it changed), and, in tracks whose time
// was restored, the resumed events that came back to their original tick
// (the goal: of those whose later delta times the damage left).
// scripts/playable-figures then opens every file written with mido and
// midicsv.
//   seqwright-playable-figures FOLDER [COUNT [SEED]]

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "ChunkBuilder.h"
#include "MidiBuilder.h"
#include "MidiEvents.h"
#include "RepairRun.h"
#include "RunObserver.h"
#include "Salvage.h"
#include "SilentDisplay.h"
#include "SplitMix64.h"
#include "StrictMidiReader.h"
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
              HeaderOnly, SeveralSmashed, SectorZeros, SectorOther, TailCut, kDamageKinds };
const char* const kDamageNames[] = {
    "track missing",   "track doubled",     "length too long",     "length too short",
    "foreign bytes",   "id smashed",        "event byte smashed",  "division 0",
    "header only",     "bytes smashed",     "sector of zeros",     "sector of others",
    "tail cut off"};
// The kinds a sequence is damaged by (the tail is cut apart from them).
constexpr int kSpoilKinds = SectorOther + 1;

constexpr std::size_t kSector = 512;

// One event of a track as written: its bytes from the start of its chunk.
struct TrueEvent {
    std::size_t start;
    std::size_t end;
    std::uint64_t tick;
    Bytes body;  // status written out, data
    std::size_t statusAt;  // the status byte it is read under, its own or the running status's
    std::size_t deltaEnd;  // one past its delta time
};

struct Piece {
    Bytes bytes;
    std::vector<TrueEvent> events;  // End of Track aside
    bool track = true;
    int damage = -1;                    // the damage done to this track, if any
    std::vector<std::size_t> smashed;   // its bytes smashed, from the chunk's start
};

// A track chunk as it lies in the image written.
struct Placed {
    std::size_t offset;
    std::size_t size;
    std::vector<TrueEvent> events;  // offsets in the image
    int damage;                     // -1 none
    std::vector<std::pair<std::size_t, std::size_t>> damaged;  // byte ranges in the image
    bool lostWhole = false;
    std::size_t sequence;  // which sequence of the image
};

struct Tally {
    int tracks = 0;
    long events = 0;
    long recoverable = 0;
    long decodable = 0;  // of them, read under a status byte outside the damage too
    long kept = 0;      // of the track's own events
    long invented = 0;
    // Of them, in tracks that read well formed to their End of Track at
    // their claimed end and come out byte for byte, as an intact track
    // must: damage that reads as events cannot be told from them there.
    long inventedUnseen = 0;
    long outOfStep = 0;  // of the invented, read out of step with the track's events
    long ownDamaged = 0;  // the track's own events read as they were, their bytes damaged
    long restoredResumed = 0;   // resumed events in tracks whose time was restored
    long restoredAtTick = 0;    // of them, at their original tick
    // Of them, those whose time to the track's end the damage left: no
    // damaged byte in a delta time after them (a delta time smashed into
    // another reads well formed, and no reader can tell).
    long restoredTimeLeft = 0;
    long restoredTimeLeftAtTick = 0;
    int timeRestored = 0;
    int headerWiped = 0;
};

// Every track's events, read the way any reader does, with their ticks.
std::vector<TrueEvent> EventsOf(const Bytes& chunk) {
    std::vector<TrueEvent> events;
    midi::ReadState state;
    std::uint64_t tick = 0;
    std::size_t at = 8;
    std::size_t lastStatus = 0;
    while (at < chunk.size()) {
        const auto event = midi::ReadEvent(chunk, at, chunk.size(), state);
        if (!event || event->kind == midi::EventKind::EndOfTrack) break;
        tick += event->delta;
        const bool running = chunk[event->body] < 0x80;
        if (!running && event->kind == midi::EventKind::Channel) lastStatus = event->body;
        TrueEvent e{at, event->end, tick, {}, running ? lastStatus : event->body, event->body};
        if (running) e.body.push_back(state.runningStatus);
        e.body.insert(e.body.end(), chunk.begin() + static_cast<std::ptrdiff_t>(event->body),
                      chunk.begin() + static_cast<std::ptrdiff_t>(event->end));
        events.push_back(std::move(e));
        at = event->end;
    }
    return events;
}

// Every copy written, its account and where its sequence lies.
class Copies final : public RunObserver {
  public:
    void OnPlayableCopy(std::int32_t, const std::string& path, const SalvageAccount& account) override {
        copies.push_back({path, account});
    }
    struct Copy {
        std::string path;
        SalvageAccount account;
    };
    std::vector<Copy> copies;
};

std::uint32_t LengthOf(const Bytes& chunk) {
    return (std::uint32_t{chunk[4]} << 24) | (std::uint32_t{chunk[5]} << 16) |
           (std::uint32_t{chunk[6]} << 8) | chunk[7];
}

void SetLength(Bytes& chunk, std::uint32_t length) {
    const Bytes field = test::BigEndian32(length);
    std::copy(field.begin(), field.end(), chunk.begin() + 4);
}

// 17 tracks of the habits of several sequencers: unused tracks of 23 bytes
// between tracks of notes, drum parts of thousands of events in one status,
// note-offs as 8n and as 9n at velocity 0, a status byte on every event;
// now and then every track on one channel.
std::vector<Piece> SequencePieces(Rng& rng, std::uint8_t seed) {
    std::vector<test::MidiTrackData> data{test::ConductorData()};
    std::vector<bool> unused{false};
    const bool oneChannel = rng.Below(5) == 0;
    const auto channelOfAll = static_cast<std::uint8_t>(rng.Below(16));
    for (int t = 1; t < 17; ++t) {
        const auto channel = oneChannel ? channelOfAll : static_cast<std::uint8_t>((t - 1) % 16);
        const auto trackSeed = static_cast<std::uint8_t>(seed + t);
        const std::size_t style = rng.Below(16);
        unused.push_back(style < 3);
        if (style < 3) {
            data.push_back(test::EmptyData(t + 1));
        } else if (style < 5) {
            test::NotesStyle drums;
            drums.drums = true;
            drums.ownStatus = rng.Below(2) == 0;
            data.push_back(test::StyledNotesData(static_cast<int>(500 + rng.Below(2500)), channel, trackSeed, drums));
        } else if (style < 9) {
            test::NotesStyle other;
            other.ownStatus = rng.Below(2) == 0;
            other.noteOffs = !other.ownStatus || rng.Below(2) == 0;
            data.push_back(test::StyledNotesData(static_cast<int>(10 + rng.Below(300)), channel, trackSeed, other));
        } else {
            data.push_back(test::NotesData(static_cast<int>(rng.Below(4) == 0 ? 0 : 10 + rng.Below(300)),
                                           channel, trackSeed));
        }
    }
    // Every track ends on one tick, as the instrument writes them; an
    // unused track ends where it begins.
    std::uint64_t end = 0;
    for (const auto& track : data) end = std::max(end, test::LastTick(track));
    end = (end / 384 + 1) * 384;  // to the next bar
    std::vector<Piece> pieces;
    for (std::size_t t = 0; t < data.size(); ++t) {
        Piece piece;
        piece.bytes = test::Chunk("MTrk", unused[t] ? data[t].data : test::EndingAt(data[t], end).data);
        piece.events = EventsOf(piece.bytes);
        pieces.push_back(std::move(piece));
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
            lost[kind].events += static_cast<long>(piece.events.size());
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
        case SeveralSmashed: {
            if (length == 0) return false;
            const std::size_t count = kind == SmashedByte ? 1 : 2 + rng.Below(4);
            for (std::size_t i = 0; i < count; ++i) {
                const std::size_t where = 8 + rng.Below(length);
                chunk[where] = static_cast<std::uint8_t>(rng.Next());
                piece.smashed.push_back(where);
            }
            break;
        }
        case DivisionZero:
            header[12] = header[13] = 0;
            return true;
        case HeaderOnly:
            for (const Piece& each : pieces) {
                if (!each.track) continue;
                lost[kind].tracks++;
                lost[kind].events += static_cast<long>(each.events.size());
            }
            pieces.clear();
            return true;
        default:
            return false;
    }
    piece.damage = kind;
    return true;
}

// Whether the damage touches the bytes [from, to) of the image.
bool Damaged(const Placed& track, std::size_t from, std::size_t to) {
    for (const auto& [a, b] : track.damaged) {
        if (from < b && a < to) return true;
    }
    return false;
}

bool Overlaps(const TrueEvent& event, const Placed& track) {
    return Damaged(track, event.start, event.end);
}

// Its running status's byte lost, an event cannot be read without a guess.
bool StatusLost(const TrueEvent& event, const Placed& track) {
    for (const auto& [from, to] : track.damaged) {
        if (event.statusAt >= from && event.statusAt < to) return true;
    }
    return false;
}

// Marks every track the damaged range [from, to) touches.
void DamageRange(std::vector<Placed>& placed, std::size_t from, std::size_t to, int kind,
                 std::map<int, Tally>& lost) {
    for (Placed& track : placed) {
        if (track.offset + track.size <= from || track.offset >= to) continue;
        if (track.damage < 0) track.damage = kind;
        track.damaged.emplace_back(from, to);
        if (track.offset >= from && track.offset + track.size <= to) {
            track.lostWhole = true;
            lost[kind].tracks++;
            lost[kind].events += static_cast<long>(track.events.size());
        }
    }
}

// The copy's events of one track beside the input's bytes they were copied
// from, by the account's gaps: which are the track's own, which came back to
// their tick.
void Compare(const Bytes& image, const Placed& track, const TrackSalvage& account,
             std::span<const std::uint8_t> chunk, Tally& tally) {
    // The copy's events, as any reader reads them.
    const Bytes copyChunk(chunk.begin(), chunk.end());
    const std::vector<TrueEvent> copied = EventsOf(copyChunk);
    // Where each lies in the input: the account's gaps split the track.
    std::vector<std::size_t> segmentStarts;
    std::vector<std::int32_t> segmentEvents;
    std::vector<std::uint8_t> segmentStatus;  // restored, or 0
    std::int32_t resumed = 0;
    for (const DamageGap& gap : account.gaps) resumed += gap.eventsResumed;
    if (!account.headerWiped) {
        segmentStarts.push_back(static_cast<std::size_t>(account.offset) + 8);
        segmentEvents.push_back(account.events - resumed);
        segmentStatus.push_back(0);
    }
    for (const DamageGap& gap : account.gaps) {
        segmentStarts.push_back(static_cast<std::size_t>(gap.at + gap.length));
        segmentEvents.push_back(gap.eventsResumed);
        segmentStatus.push_back(gap.statusRestored);
    }
    // Whether the delta times after each event (the End of Track's too) are
    // as they were.
    std::vector<bool> timeLeft(track.events.size());
    bool later = Damaged(track, track.events.empty() ? track.offset + 8 : track.events.back().end,
                         track.offset + track.size - 3);
    for (std::size_t i = track.events.size(); i-- > 0;) {
        timeLeft[i] = !later;
        later = later || Damaged(track, track.events[i].start, track.events[i].deltaEnd);
    }
    std::map<std::size_t, const TrueEvent*> places;  // every event by its start, damaged or not
    for (const TrueEvent& event : track.events) places[event.start] = &event;
    midi::ReadState state;
    std::size_t next = 0;
    for (std::size_t s = 0; s < segmentStarts.size(); ++s) {
        std::size_t at = segmentStarts[s];
        if (segmentStatus[s] != 0) state = {segmentStatus[s], false, true};
        for (std::int32_t e = 0; e < segmentEvents[s]; ++e) {
            std::optional<midi::Event> event;
            while ((event = midi::ReadEvent(image, at, image.size(), state)) &&
                   event->kind == midi::EventKind::Stray)
                at = event->end;
            if (!event || next >= copied.size()) {
                std::fprintf(stderr, "track at %zu: copy and account disagree\n", track.offset);
                return;
            }
            // The track's own event only in its place, with its status
            // (running status expanded) and data bytes: a status changed by
            // damage before it makes another event. One whose own bytes
            // hold the damage and read as they were is neither kept nor
            // invented.
            const auto found = places.find(at);
            const bool inPlace = found != places.end() && found->second->end == event->end;
            const bool isOwn = inPlace && found->second->body == copied[next].body;
            if (isOwn && Overlaps(*found->second, track)) {
                ++tally.ownDamaged;
            } else if (isOwn) {
                ++tally.kept;
                if (account.timeRestored && (s > 0 || account.headerWiped)) {
                    ++tally.restoredResumed;
                    const bool atTick = copied[next].tick == found->second->tick;
                    if (atTick) ++tally.restoredAtTick;
                    if (timeLeft[static_cast<std::size_t>(found->second - track.events.data())]) {
                        ++tally.restoredTimeLeft;
                        if (atTick) ++tally.restoredTimeLeftAtTick;
                    }
                }
            } else {
                ++tally.invented;
                // Read out of step with the track's events (a false
                // resume, damage read as events), not one of them read in
                // its place with the damage in its bytes.
                if (!inPlace) ++tally.outOfStep;
            }
            at = event->end;
            ++next;
        }
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2 || argc > 4) {
        std::fprintf(stderr, "usage: seqwright-playable-figures FOLDER [COUNT [SEED]]\n");
        return 2;
    }
    const std::string folder = argv[1];
    const int count = argc > 2 ? std::stoi(argv[2]) : 1000;
    Rng rng(argc > 3 ? std::stoull(argv[3]) : 1);

    std::map<int, Tally> damaged, lost;
    int files = 0, sequences = 0, damagedSequences = 0, copies = 0, inFixed = 0;
    long intactTracks = 0, intactChanged = 0;
    for (int f = 0; f < count; ++f) {
        Bytes image;
        std::vector<Placed> placed;
        std::vector<std::pair<std::size_t, int>> sectorDamage;  // sequence, kind
        std::vector<std::pair<std::size_t, std::size_t>> sequenceRanges;
        const int sequenceCount = 3 + static_cast<int>(rng.Below(10));
        const bool tailCut = rng.Below(4) == 0;
        std::size_t lastStart = 0;
        for (int s = 0; s < sequenceCount; ++s) {
            Bytes header = test::MidiHeader(17, 96);
            std::vector<Piece> pieces = SequencePieces(rng, static_cast<std::uint8_t>(f * 13 + s));
            if (rng.Below(3) == 0) {
                ++damagedSequences;
                const int kinds = 1 + static_cast<int>(rng.Below(2));
                for (int k = 0, tries = 0; k < kinds && tries < 20; ++tries) {
                    const int kind = static_cast<int>(rng.Below(kSpoilKinds));
                    if (kind == SectorZeros || kind == SectorOther) {
                        sectorDamage.emplace_back(static_cast<std::size_t>(s), kind);
                        ++k;
                    } else if (Spoil(kind, pieces, header, lost, rng)) {
                        ++k;
                    }
                }
            }
            lastStart = image.size();
            image.insert(image.end(), header.begin(), header.end());
            for (const Piece& piece : pieces) {
                if (piece.track) {
                    Placed track{image.size(), piece.bytes.size(), piece.events, piece.damage, {}, false,
                                 static_cast<std::size_t>(s)};
                    for (TrueEvent& event : track.events) {
                        event.start += image.size();
                        event.end += image.size();
                        event.statusAt += image.size();
                        event.deltaEnd += image.size();
                    }
                    for (const std::size_t at : piece.smashed) track.damaged.emplace_back(image.size() + at, image.size() + at + 1);
                    placed.push_back(std::move(track));
                }
                image.insert(image.end(), piece.bytes.begin(), piece.bytes.end());
            }
            sequenceRanges.emplace_back(lastStart, image.size());
            ++sequences;
        }
        // A failing disk's damage: a whole sector, somewhere in the
        // sequence's tracks.
        for (const auto& [s, kind] : sectorDamage) {
            const auto [from, to] = sequenceRanges[s];
            const std::size_t first = (from + 14) / kSector, last = (to - 1) / kSector;
            if (last < first) continue;
            const std::size_t sector = (first + rng.Below(last - first + 1)) * kSector;
            const std::size_t end = std::min(sector + kSector, image.size());
            for (std::size_t at = sector; at < end; ++at) {
                if (kind == SectorZeros) {
                    image[at] = 0;
                } else {
                    do image[at] = static_cast<std::uint8_t>(rng.Next());
                    while (image[at] == 'M');
                }
            }
            DamageRange(placed, sector, end, kind, lost);
        }
        if (tailCut && image.size() > lastStart + 14) {
            // Somewhere in the last sequence: the tracks after the cut are
            // lost, the one it runs through is damaged.
            const std::size_t cut = lastStart + 14 + rng.Below(image.size() - lastStart - 14);
            image.resize(cut);
            for (Placed& track : placed) {
                if (track.lostWhole) continue;
                if (track.offset >= cut) {
                    lost[TailCut].tracks++;
                    lost[TailCut].events += static_cast<long>(track.events.size());
                    track.lostWhole = true;
                } else if (track.offset + track.size > cut) {
                    if (track.damage < 0) track.damage = TailCut;
                    track.damaged.emplace_back(cut, track.offset + track.size);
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
        Copies kept;
        RepairOptions options;
        options.playableCopies = true;
        options.observer = &kept;
        const RepairResult result = RepairFile(file, display, options);
        if (!result.ok) {
            std::fprintf(stderr, "%s: %s\n", file.c_str(), result.error.text.c_str());
            return 1;
        }
        ++files;
        copies += static_cast<int>(kept.copies.size());
        // Each copy's tracks by their input offset, with the copy's chunk.
        struct Found {
            const TrackSalvage* account;
            std::span<const std::uint8_t> chunk;
        };
        std::map<std::size_t, Found> byOffset;
        std::vector<Bytes> copyBytes;
        copyBytes.reserve(kept.copies.size());
        for (const auto& copy : kept.copies) {
            copyBytes.push_back(test::ReadBytes(copy.path));
            test::StrictFile read;
            const std::string fault = test::ReadStrictly(copyBytes.back(), &read);
            if (!fault.empty() || read.tracks.size() != copy.account.tracks.size()) {
                std::fprintf(stderr, "%s: %s\n", copy.path.c_str(), fault.c_str());
                return 1;
            }
            for (std::size_t t = 0; t < read.tracks.size(); ++t) {
                const TrackSalvage& track = copy.account.tracks[t];
                auto offset = static_cast<std::size_t>(track.offset);
                // A track found without its header is the one its events
                // resume in: the account's offset is where the track before
                // it ends by its length, which need not be its own start
                // when tracks between lay wholly in the damage.
                if (track.headerWiped && !track.gaps.empty()) {
                    const auto resumed = static_cast<std::size_t>(track.gaps[0].at + track.gaps[0].length);
                    for (const Placed& each : placed) {
                        if (each.offset <= resumed && resumed < each.offset + each.size) offset = each.offset;
                    }
                }
                byOffset[offset] = {&track, read.tracks[t].chunk};
            }
        }
        for (const Placed& track : placed) {
            const auto found = byOffset.find(track.offset);
            if (track.damage < 0) {
                if (found == byOffset.end()) continue;
                ++intactTracks;
                const Bytes original(image.begin() + static_cast<std::ptrdiff_t>(track.offset),
                                     image.begin() + static_cast<std::ptrdiff_t>(track.offset + track.size));
                if (!std::equal(found->second.chunk.begin(), found->second.chunk.end(), original.begin(),
                                original.end()))
                    ++intactChanged;
                continue;
            }
            if (track.lostWhole) continue;
            if (found == byOffset.end()) {
                // No copy holds it: its sequence kept 17 track chunks and
                // went into the FIXED file alone, or its header was wiped and
                // nothing of it was found.
                // Its sequence has a copy when another of its tracks has one.
                bool sequenceCopied = false;
                for (const Placed& other : placed) {
                    if (other.sequence == track.sequence && byOffset.count(other.offset)) sequenceCopied = true;
                }
                if (!sequenceCopied) {
                    ++inFixed;
                    continue;
                }
            }
            Tally& tally = damaged[track.damage];
            tally.tracks++;
            tally.events += static_cast<long>(track.events.size());
            for (const TrueEvent& event : track.events) {
                if (Overlaps(event, track)) continue;
                ++tally.recoverable;
                if (!StatusLost(event, track)) ++tally.decodable;
            }
            if (found == byOffset.end()) continue;
            const TrackSalvage& account = *found->second.account;
            if (account.timeRestored) ++tally.timeRestored;
            if (account.headerWiped) ++tally.headerWiped;
            const long inventedBefore = tally.invented;
            Compare(image, track, account, found->second.chunk, tally);
            const auto& chunk = found->second.chunk;
            if (chunk.size() == track.size &&
                std::equal(chunk.begin(), chunk.end(), image.begin() + static_cast<std::ptrdiff_t>(track.offset)))
                tally.inventedUnseen += tally.invented - inventedBefore;
        }
    }

    std::printf("%d files, %d sequences (%d damaged by hand), %d playable copies\n", files,
                sequences, damagedSequences, copies);
    std::printf("damaged tracks in sequences kept in the FIXED file (no copy): %d\n", inFixed);
    std::printf("intact tracks in the copies: %ld, changed: %ld\n", intactTracks, intactChanged);
    std::printf("damaged tracks of the sequence files, by damage: tracks, events, events outside "
                "the damage (recoverable), those whose running status's byte lay outside it too "
                "(decodable), kept of them, invented, %% of the kept (all: every event of the copy "
                "that is not one of the track's own in its place with its status and data; in the "
                "tracks the copy changed; read out of step with the track's events), the track's "
                "own read as they were with damage in their bytes, time restored in tracks, resumed "
                "events there at their tick (all; those whose later delta times the damage left)\n");
    std::printf("  %-20s %5s %7s %7s %7s %15s %6s %13s %13s %13s %6s %6s %13s %13s\n", "", "tracks",
                "events", "recov.", "decod.", "kept", "of dec", "invented", "in changed",
                "out of step", "own dm", "timed", "at tick", "time left");
    auto share = [](long part, long whole, double none) { return whole ? 100.0 * part / whole : none; };
    auto row = [&share](const char* name, const Tally& tally) {
        const long seen = tally.invented - tally.inventedUnseen;
        std::printf("  %-20s %5d %7ld %7ld %7ld %7ld %5.1f%% %5.1f%% %5ld %5.2f%% %5ld %5.2f%% %5ld "
                    "%5.2f%% %6ld %6d %5ld %5.1f%% %5ld %5.1f%%\n",
                    name, tally.tracks, tally.events, tally.recoverable, tally.decodable, tally.kept,
                    share(tally.kept, tally.recoverable, 100.0),
                    share(std::min(tally.kept, tally.decodable), tally.decodable, 100.0),
                    tally.invented, share(tally.invented, tally.kept, 0.0), seen, share(seen, tally.kept, 0.0),
                    tally.outOfStep, share(tally.outOfStep, tally.kept, 0.0), tally.ownDamaged,
                    tally.timeRestored, tally.restoredResumed,
                    share(tally.restoredAtTick, tally.restoredResumed, 100.0), tally.restoredTimeLeft,
                    share(tally.restoredTimeLeftAtTick, tally.restoredTimeLeft, 100.0));
    };
    Tally all;
    bool goalsMet = true;
    std::string goalLines;
    for (const auto& [kind, tally] : damaged) {
        row(kDamageNames[kind], tally);
        const double keptShare = share(tally.kept, tally.recoverable, 100.0);
        const double inventedShare = share(tally.invented, tally.kept, tally.invented ? 100.0 : 0.0);
        // Time: where the damage left the delta times after an event, it
        // can come back to its tick.
        const double atTick = share(tally.restoredTimeLeftAtTick, tally.restoredTimeLeft, 100.0);
        const bool met = keptShare >= 95.0 && inventedShare <= 0.5 && atTick >= 90.0;
        goalsMet = goalsMet && met;
        char line[200];
        std::snprintf(line, sizeof line, "  goals, %s: kept %.1f%% >= 95%% %s; invented %.2f%% <= 0.5%% %s; "
                      "at their tick %.1f%% >= 90%% %s\n", kDamageNames[kind], keptShare,
                      keptShare >= 95.0 ? "met" : "MISSED", inventedShare,
                      inventedShare <= 0.5 ? "met" : "MISSED", atTick, atTick >= 90.0 ? "met" : "MISSED");
        goalLines += line;
        all.tracks += tally.tracks;
        all.events += tally.events;
        all.recoverable += tally.recoverable;
        all.decodable += tally.decodable;
        all.kept += tally.kept;
        all.invented += tally.invented;
        all.inventedUnseen += tally.inventedUnseen;
        all.outOfStep += tally.outOfStep;
        all.ownDamaged += tally.ownDamaged;
        all.timeRestored += tally.timeRestored;
        all.restoredResumed += tally.restoredResumed;
        all.restoredAtTick += tally.restoredAtTick;
        all.restoredTimeLeft += tally.restoredTimeLeft;
        all.restoredTimeLeftAtTick += tally.restoredTimeLeftAtTick;
    }
    row("all damaged tracks", all);
    std::printf("%s", goalLines.c_str());
    std::printf("tracks lost whole (no bytes left to salvage): tracks, events\n");
    for (const auto& [kind, tally] : lost) {
        std::printf("  %-20s %5d %8ld\n", kDamageNames[kind], tally.tracks, tally.events);
    }
    std::printf("goals (every kind: kept >= 95%% of recoverable, invented <= 0.5%% of kept, resumed "
                "at their tick >= 90%% where time is restored and the damage left the later delta "
                "times; intact tracks unchanged): %s\n",
                goalsMet && intactChanged == 0 ? "met" : "MISSED");
    return goalsMet && intactChanged == 0 ? 0 : 3;
}
