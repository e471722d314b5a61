#include "Salvage.h"

#include <algorithm>
#include <optional>
#include <string_view>
#include <utility>

#include "ByteWork.h"
#include "MidiEvents.h"
#include "ChunkIds.h"
#include "TrackRead.h"

namespace seqwright {

namespace {

using Bytes = std::vector<std::uint8_t>;

constexpr std::size_t kChunkHeader = 8;
constexpr std::size_t kHeaderData = 6;
// The header's count is unsigned, but MIDI readers take it as signed.
constexpr std::size_t kMaxTracks = 32767;
constexpr std::uint8_t kEndOfTrack[] = {0x00, 0xFF, 0x2F, 0x00};

// The 16-bit header field at `at`; the caller makes sure it lies inside.
std::uint32_t Read16(std::span<const std::uint8_t> bytes, std::size_t at) {
    return static_cast<std::uint32_t>(
        ByteWork::ReadBigEndian(bytes, static_cast<std::int32_t>(at), 2));
}

// Writes value's low byteCount bytes over out[at...], most significant first.
void PutBigEndian(Bytes& out, std::size_t at, std::uint32_t value, int byteCount) {
    for (int i = byteCount - 1; i >= 0; --i, value >>= 8) {
        out[at + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(value);
    }
}

// Where the chunk at `offset` ends by its length field; a chunk whose length
// field the end cuts off claims nothing.
std::uint64_t ClaimedEnd(std::span<const std::uint8_t> bytes, std::size_t offset) {
    if (offset + kChunkHeader > bytes.size()) return bytes.size();
    return offset + kChunkHeader + std::uint64_t{ByteWork::ReadUint32(bytes, offset + 4)};
}

struct Place {
    std::size_t offset;
    bool recovered;
};

// Spoilt ids one after another beyond this are not looked for: it bounds
// the work on bytes that hold many places that look like them.
constexpr std::size_t kChainAtMost = 64;

// Whether the bytes at `at` are `id`.
bool IdIs(std::span<const std::uint8_t> bytes, std::size_t at, std::string_view id) {
    return at + id.size() <= bytes.size() &&
           std::equal(id.begin(), id.end(), bytes.begin() + static_cast<std::ptrdiff_t>(at));
}

// Whether the 4 bytes at `at` are `id` with one byte spoilt; the caller
// makes sure they lie inside.
bool LooksLikeId(std::span<const std::uint8_t> bytes, std::size_t at, std::string_view id) {
    int same = 0;
    for (std::size_t i = 0; i < id.size(); ++i) {
        same += bytes[at + i] == static_cast<std::uint8_t>(id[i]);
    }
    return same == 3;
}

bool LooksLikeTrackId(std::span<const std::uint8_t> bytes, std::size_t at) {
    return LooksLikeId(bytes, at, kTrackId);
}

// Whether the 4 bytes at `at` are the id of a header or trailer chunk.
bool IsOtherKnownId(std::span<const std::uint8_t> bytes, std::size_t at) {
    return IdIs(bytes, at, kHeaderId) || IdIs(bytes, at, kTrailerId);
}

// Whether the chunk at `at` can be a track whose id alone was spoilt: a
// header or trailer chunk is none, and a track holds at least its End of
// Track (zeros read as chunks of no length).
bool CanBeSpoiltTrack(std::span<const std::uint8_t> bytes, std::size_t at) {
    if (IsOtherKnownId(bytes, at)) return false;
    return ByteWork::ReadUint32(bytes, at + 4) >= sizeof kEndOfTrack;
}

// The chunks from `at` on whose lengths each end one where the next begins,
// the last exactly at `next`: track chunks whose ids were spoilt, one after
// another. Empty when the lengths do not lead there.
std::vector<std::size_t> ChainTo(std::span<const std::uint8_t> bytes, std::size_t at,
                                 std::size_t next) {
    std::vector<std::size_t> chain;
    std::uint64_t place = at;
    while (place + kChunkHeader <= next && chain.size() < kChainAtMost) {
        if (!CanBeSpoiltTrack(bytes, static_cast<std::size_t>(place))) return {};
        chain.push_back(static_cast<std::size_t>(place));
        place = ClaimedEnd(bytes, static_cast<std::size_t>(place));
    }
    if (place != next) chain.clear();
    return chain;
}

// Where the events of the track chunk at `track` end by its End of Track,
// read well formed from its data up to `bound`, when one of them (a meta or
// sysex event: no other is as long) holds the whole chunk header at
// `inside`; none otherwise.
std::optional<std::size_t> EndOverPlace(std::span<const std::uint8_t> bytes, std::size_t track,
                                        std::size_t inside, std::size_t bound) {
    midi::ReadState state;
    bool over = false;
    for (std::size_t at = track + kChunkHeader; at < bound;) {
        const std::optional<midi::Event> event = midi::ReadEvent(bytes, at, bound, state);
        if (!event) return std::nullopt;
        over = over || (at < inside && inside + kChunkHeader <= event->end);
        if (event->kind == midi::EventKind::EndOfTrack) {
            return over ? std::optional<std::size_t>(event->end) : std::nullopt;
        }
        at = event->end;
    }
    return std::nullopt;
}

// Whether the chunk at `at` is a whole track by its own length: its events
// read well formed to an End of Track that ends them where the length says.
// Text that holds a chunk header by chance holds no such track after it.
bool WholeTrackAt(std::span<const std::uint8_t> bytes, std::size_t at) {
    const std::uint64_t end = ClaimedEnd(bytes, at);
    if (end > bytes.size()) return false;
    midi::ReadState state;
    for (std::size_t p = at + kChunkHeader; p < end;) {
        const std::optional<midi::Event> event = midi::ReadEvent(bytes, p, end, state);
        if (!event) return false;
        if (event->kind == midi::EventKind::EndOfTrack) return event->end == end;
        p = event->end;
    }
    return false;
}

// A chunk met where a track's length too short led, that lies inside one of
// that track's events (the letters "MTrk" in its text): no track, when the
// track's events read well formed over it to an End of Track before the
// next chunk met, and its own length does not end it there, nor holds a
// whole track (no text holds a chunk's header by chance; damage to a length
// may run a meta event over the next track's, and damage to the end of a
// track may run one over the whole next track). The others, each with
// where its claim ends.
std::vector<std::pair<std::size_t, std::uint64_t>> TracksMet(std::span<const std::uint8_t> bytes,
                                                             const std::vector<std::size_t>& found,
                                                             bool startsWithHeader) {
    std::vector<std::pair<std::size_t, std::uint64_t>> met;
    met.reserve(found.size());
    // A length that ends its track with an End of Track is no length too
    // short: its events are not read here.
    const auto endsTrack = [bytes](std::size_t at) {
        return at >= 3 && bytes[at - 3] == 0xFF && bytes[at - 2] == 0x2F && bytes[at - 1] == 0x00;
    };
    for (std::size_t f = 0; f < found.size(); ++f) {
        if (!met.empty() && (met.back().first != 0 || !startsWithHeader) &&
            ClaimedEnd(bytes, met.back().first) == found[f] && !endsTrack(found[f]) &&
            !WholeTrackAt(bytes, found[f])) {
            const std::size_t bound = f + 1 < found.size() ? found[f + 1] : bytes.size();
            const auto end = ClaimedEnd(bytes, found[f]) == bound
                                 ? std::nullopt
                                 : EndOverPlace(bytes, met.back().first, found[f], bound);
            if (end) {
                met.back().second = std::max<std::uint64_t>(met.back().second, *end);
                continue;
            }
        }
        met.emplace_back(found[f], ClaimedEnd(bytes, found[f]));
    }
    return met;
}

// The track chunks in order, with those recovered from a spoilt id: a place
// where the walk found no known id is a track chunk when its length ends it
// exactly at the next chunk the walk found (or the sequence's end), or at
// one whose length does (and so on), and it lies inside no chunk before it.
std::vector<Place> TrackPlaces(std::span<const std::uint8_t> bytes, const SequenceLayout& layout) {
    const std::size_t size = bytes.size();
    std::vector<std::size_t> walked;
    walked.reserve(layout.tracks.size() + 1);
    if (layout.startsWithHeader) walked.push_back(0);
    for (const std::int32_t track : layout.tracks) walked.push_back(static_cast<std::size_t>(track));
    const auto met = TracksMet(bytes, walked, layout.startsWithHeader);

    std::vector<std::size_t> candidates;
    for (const std::int32_t place : layout.unknownIds) {
        const auto at = static_cast<std::size_t>(place);
        if (place >= 0 && at + kChunkHeader <= size) candidates.push_back(at);
    }
    // A track chunk whose id was spoilt where the walk was not looking for
    // one (inside bytes it stepped over, or at the end of a track whose
    // length is wrong) still has most of its id.
    for (std::size_t at = 0; at + kChunkHeader <= size; ++at) {
        if (LooksLikeTrackId(bytes, at)) candidates.push_back(at);
    }
    std::sort(candidates.begin(), candidates.end());
    candidates.erase(std::unique(candidates.begin(), candidates.end()), candidates.end());

    std::vector<Place> places;
    places.reserve(layout.tracks.size() + candidates.size());
    std::uint64_t claimedUpTo = 0;
    std::size_t f = 0;
    for (const std::size_t candidate : candidates) {
        for (; f < met.size() && met[f].first < candidate; ++f) {
            if (met[f].first != 0 || !layout.startsWithHeader) places.push_back({met[f].first, false});
            claimedUpTo = std::max(claimedUpTo, met[f].second);
        }
        if (f < met.size() && met[f].first == candidate) continue;
        const std::size_t next = f < met.size() ? met[f].first : size;
        if (candidate < claimedUpTo) continue;
        const std::vector<std::size_t> chain = ChainTo(bytes, candidate, next);
        if (chain.empty()) continue;
        for (const std::size_t place : chain) places.push_back({place, true});
        claimedUpTo = next;
    }
    for (; f < met.size(); ++f) {
        if (met[f].first != 0 || !layout.startsWithHeader) places.push_back({met[f].first, false});
    }
    return places;
}

// A whole sequence that lies inside a track's length: its header chunk's
// offset, its end and its track chunks.
struct SequenceWithin {
    std::size_t start;
    std::size_t end;
    std::vector<std::int32_t> tracks;  // from start
};

// The sequences from the first header chunk in [from, limit) on, when their
// chunks' lengths lead from it exactly to limit, each chunk a header or a
// track chunk (one with a spoilt id too); empty otherwise.
std::vector<SequenceWithin> SequencesWithin(std::span<const std::uint8_t> bytes, std::size_t from,
                                            std::size_t limit) {
    const auto last = bytes.begin() + static_cast<std::ptrdiff_t>(limit);
    const auto header = std::search(bytes.begin() + static_cast<std::ptrdiff_t>(from), last,
                                    kHeaderId.begin(), kHeaderId.end());
    if (header == last) return {};
    std::vector<SequenceWithin> within;
    std::uint64_t place = static_cast<std::size_t>(header - bytes.begin());
    while (place + kChunkHeader <= limit) {
        const auto at = static_cast<std::size_t>(place);
        if (IdIs(bytes, at, kHeaderId)) {
            if (!within.empty()) within.back().end = at;
            within.push_back({at, limit, {}});
        } else if (IdIs(bytes, at, kTrackId)) {
            within.back().tracks.push_back(static_cast<std::int32_t>(at - within.back().start));
        } else if (!LooksLikeTrackId(bytes, at) || !CanBeSpoiltTrack(bytes, at)) {
            return {};
        }
        place = ClaimedEnd(bytes, at);
    }
    if (place != limit) within.clear();
    return within;
}

// Where a track's delta time was written, and what to write there instead.
struct DeltaPatch {
    std::size_t at;
    std::size_t length;
    std::uint32_t delta;
};

// A track as written into the copy, with what the time restoring needs.
struct Written {
    std::size_t lengthAt;  // of its chunk's length field in the copy
    salvage::TrackRead read;
    std::size_t gaps;  // its header lost in damage counts as one
};

// The tick all intact tracks end on, when there are at least two and they
// agree.
std::optional<std::uint64_t> AgreedEnd(const std::vector<Written>& written) {
    std::optional<std::uint64_t> end;
    int intact = 0;
    for (const Written& track : written) {
        if (!track.read.ownEnd || track.gaps != 0) continue;
        if (end && *end != track.read.endTick) return std::nullopt;
        end = track.read.endTick;
        ++intact;
    }
    return intact >= 2 ? end : std::nullopt;
}

// Gives each track with one gap the time that gap held, so that it ends on
// the tick the intact tracks agree on; rewrites the copy when one changes.
void RestoreTime(Bytes& out, std::vector<Written>& written, SalvageAccount& account) {
    const auto end = AgreedEnd(written);
    if (!end) return;
    std::vector<std::pair<std::size_t, DeltaPatch>> patches;  // by track
    for (std::size_t t = 0; t < written.size(); ++t) {
        const salvage::TrackRead& read = written[t].read;
        if (!read.ownEnd || written[t].gaps != 1 || read.resumedDeltaLength == 0) continue;
        // Ending late, the first event after the gap took bytes of the
        // damage for its time: it gives back what it can.
        if (read.endTick > *end && read.endTick - *end > read.resumedDelta) continue;
        const std::uint64_t delta = read.resumedDelta + *end - read.endTick;
        if (delta > midi::kMaxDelta) continue;
        patches.push_back({t, {read.resumedDeltaAt, read.resumedDeltaLength,
                               static_cast<std::uint32_t>(delta)}});
        account.tracks[t].timeRestored = true;
    }
    if (patches.empty()) return;
    Bytes restored;
    restored.reserve(out.size() + 4 * patches.size());
    std::size_t from = 0;
    std::size_t p = 0;
    for (std::size_t t = 0; t < written.size(); ++t) {
        const std::size_t chunkEnd =
            t + 1 < written.size() ? written[t + 1].lengthAt - 4 : out.size();
        restored.insert(restored.end(), out.begin() + static_cast<std::ptrdiff_t>(from),
                        out.begin() + static_cast<std::ptrdiff_t>(written[t].lengthAt + 4));
        const std::size_t lengthAt = restored.size() - 4;
        from = written[t].lengthAt + 4;
        if (p < patches.size() && patches[p].first == t) {
            const DeltaPatch& patch = patches[p++].second;
            restored.insert(restored.end(), out.begin() + static_cast<std::ptrdiff_t>(from),
                            out.begin() + static_cast<std::ptrdiff_t>(patch.at));
            midi::AppendQuantity(restored, patch.delta);
            from = patch.at + patch.length;
        }
        restored.insert(restored.end(), out.begin() + static_cast<std::ptrdiff_t>(from),
                        out.begin() + static_cast<std::ptrdiff_t>(chunkEnd));
        from = chunkEnd;
        PutBigEndian(restored, lengthAt,
                     static_cast<std::uint32_t>(restored.size() - lengthAt - 4), 4);
    }
    out = std::move(restored);
}

// Where a header chunk whose id alone is spoilt (3 of its 4 bytes stand)
// lies before the first track chunk met, its length ending it exactly there
// with at least the 6 bytes of its fields; none when no such chunk is there.
std::optional<std::size_t> SpoiltHeaderBefore(std::span<const std::uint8_t> bytes,
                                              std::size_t firstTrack) {
    for (std::size_t at = 0; at + kChunkHeader + kHeaderData <= firstTrack; ++at) {
        if (LooksLikeId(bytes, at, kHeaderId) && ClaimedEnd(bytes, at) == firstTrack) return at;
    }
    return std::nullopt;
}

// Sequences inside sequences are looked for this deep at most: it bounds
// the work (and the stack) on bytes built to nest them.
constexpr int kApartDepthAtMost = 8;

SalvagedSequence SalvageFrom(std::span<const std::uint8_t> sequence, const SequenceLayout& layout,
                             std::int32_t inputOffset, int depth = 0) {
    const std::size_t size = sequence.size();
    std::vector<Place> places = TrackPlaces(sequence, layout);
    SalvagedSequence result;
    SalvageAccount& account = result.account;
    Bytes& out = result.bytes;
    out.reserve(size + kChunkHeader + sizeof kEndOfTrack * std::min(places.size(), kMaxTracks));

    // The header's fields, from the bytes before the first track chunk.
    const std::size_t firstTrack = places.empty() ? size : places.front().offset;
    std::size_t headerTaken = 0;
    std::uint32_t originalFormat = 1;
    std::uint32_t division = 0;
    if (layout.startsWithHeader) {
        const std::size_t available = firstTrack > kChunkHeader ? firstTrack - kChunkHeader : 0;
        headerTaken = std::min(available, kHeaderData);
        if (headerTaken >= 2) originalFormat = Read16(sequence, kChunkHeader);
        if (headerTaken == kHeaderData) division = Read16(sequence, kChunkHeader + 4);
        account.headerCut = headerTaken < kHeaderData;
        account.foreignBytes += static_cast<std::int32_t>(available - headerTaken);
    } else {
        account.headerMissing = true;
    }
    account.headerOffset = inputOffset;
    account.originalFormat = static_cast<std::int32_t>(originalFormat);
    if (division == 0) {
        division = kDefaultDivision;
        account.divisionReplaced = true;
    }
    account.division = static_cast<std::int32_t>(division);

    const std::uint8_t headerId[] = {'M', 'T', 'h', 'd', 0, 0, 0, 6};
    out.insert(out.end(), std::begin(headerId), std::end(headerId));
    const std::size_t formatAt = out.size();
    out.resize(out.size() + kHeaderData);

    // The music of the tracks read well formed, for those that are not.
    salvage::EventModel model;
    std::vector<Written> chunks;
    chunks.reserve(2 * places.size());
    // Appends one track chunk holding what the reading keeps.
    auto writeTrack = [&](const salvage::TrackBounds& bounds) -> const salvage::TrackRead& {
        const std::uint8_t trackId[] = {'M', 'T', 'r', 'k', 0, 0, 0, 0};
        const std::size_t lengthAt = out.size() + 4;
        out.insert(out.end(), std::begin(trackId), std::end(trackId));
        salvage::TrackRead read = salvage::ReadTrack(sequence, bounds, out, model);
        if (!read.ownEnd) out.insert(out.end(), std::begin(kEndOfTrack), std::end(kEndOfTrack));
        PutBigEndian(out, lengthAt, static_cast<std::uint32_t>(out.size() - lengthAt - 4), 4);
        const std::size_t gaps = read.gaps.size() + (bounds.startsAfterGap ? 1 : 0);
        chunks.push_back({lengthAt, std::move(read), gaps});
        return chunks.back().read;
    };
    auto gapOf = [inputOffset](std::size_t at, std::size_t length, std::int32_t events,
                               std::uint8_t statusRestored) {
        return DamageGap{inputOffset + static_cast<std::int32_t>(at),
                         static_cast<std::int32_t>(length), events, statusRestored};
    };
    // Writes a track whose chunk header lay in the damage from `from` on:
    // its events resume at resumedAt (under a restored status, if any) and
    // run up to limit.
    auto writeTrackWithoutHeader = [&](std::size_t from, std::size_t resumedAt,
                                       std::uint8_t status, std::size_t limit) {
        salvage::TrackBounds wiped;
        wiped.dataStart = resumedAt;
        wiped.claimedEnd = wiped.limit = limit;
        wiped.startsAfterGap = true;
        wiped.restoredStatus = status;
        const salvage::TrackRead& next = writeTrack(wiped);
        TrackSalvage found;
        found.offset = inputOffset + static_cast<std::int32_t>(from);
        found.headerWiped = true;
        found.events = next.events;
        found.gaps.push_back(gapOf(from, resumedAt - from, next.events, status));
        for (const salvage::ReadGap& gap : next.gaps) {
            found.gaps.front().eventsResumed -= gap.events;
            found.gaps.push_back(gapOf(gap.at, gap.length, gap.events, gap.statusRestored));
        }
        found.strayBytes = next.strayBytes;
        found.statusesWritten = next.statusesWritten;
        if (next.ownEnd) {
            account.foreignBytes += static_cast<std::int32_t>(limit - next.keptEnd);
        } else {
            found.cut = true;
            found.cutAt = inputOffset + static_cast<std::int32_t>(next.keptEnd);
            account.cutBytes += static_cast<std::int32_t>(limit - next.keptEnd);
        }
        account.tracks.push_back(std::move(found));
    };

    // With no header chunk, the bytes before the first track chunk may end
    // with the rest of a track whose header was lost with the sequence's.
    if (!layout.startsWithHeader) {
        // What the track before them was like, the tracks after it tell.
        if (firstTrack > 0) {
            for (std::size_t i = 0; i < places.size() && i < kMaxTracks; ++i) {
                const std::size_t limit = i + 1 < places.size() ? places[i + 1].offset : size;
                salvage::TrackBounds bounds;
                bounds.dataStart = std::min(places[i].offset + kChunkHeader, limit);
                bounds.claimedEnd = bounds.limit = limit;
                salvage::LearnTrack(sequence, bounds, model);
            }
        }
        const auto lead = static_cast<std::size_t>(layout.lead);
        const auto found = firstTrack > 0 && places.size() < kMaxTracks
                               ? salvage::FindTrackWithoutHeader(sequence, 0, firstTrack, model)
                               : std::nullopt;
        if (!found) {
            account.foreignBytes += static_cast<std::int32_t>(firstTrack - std::min(lead, firstTrack));
        } else {
            writeTrackWithoutHeader(0, found->at, found->statusRestored, firstTrack);
        }
    }

    for (std::size_t i = 0; i < places.size(); ++i) {
        const std::size_t offset = places[i].offset;
        const std::size_t limit = i + 1 < places.size() ? places[i + 1].offset : size;
        if (account.tracks.size() == kMaxTracks) {
            ++account.tracksLeftOut;
            continue;
        }
        const std::uint64_t claimed = ClaimedEnd(sequence, offset);
        const std::size_t end = static_cast<std::size_t>(std::min<std::uint64_t>(claimed, limit));
        salvage::TrackBounds bounds;
        bounds.dataStart = std::min(offset + kChunkHeader, limit);
        bounds.claimedEnd = end;
        bounds.limit = limit;
        bounds.claimBelievable = claimed <= limit;
        const salvage::TrackRead& read = writeTrack(bounds);
        // A track that ends by its End of Track before the next chunk met,
        // its length wrong, may be followed by track chunks whose ids were
        // spoilt too: the walk stepped over them.
        std::size_t nextPlace = limit;
        // Whole sequences may lie there too (a length over them): never
        // this sequence's tracks, each a copy of its own.
        const std::vector<SequenceWithin> within =
            read.ownEnd && !read.nextTrack && read.keptEnd < limit && depth < kApartDepthAtMost
                ? SequencesWithin(sequence, read.keptEnd, limit)
                : std::vector<SequenceWithin>{};
        for (const SequenceWithin& apart : within) {
            SequenceLayout inner;
            inner.tracks = apart.tracks;
            const auto at = inputOffset + static_cast<std::int32_t>(apart.start);
            SalvagedSequence copy =
                SalvageFrom(sequence.subspan(apart.start, apart.end - apart.start), inner, at, depth + 1);
            account.sequencesApart.push_back(at);
            std::vector<SalvagedSequence> further = std::move(copy.apart);
            copy.apart.clear();
            result.apart.push_back(std::move(copy));
            for (SalvagedSequence& more : further) result.apart.push_back(std::move(more));
        }
        if (!within.empty()) {
            nextPlace = within.front().start;
        } else if (read.ownEnd && !read.nextTrack && read.keptEnd < limit) {
            const std::vector<std::size_t> chain = ChainTo(sequence, read.keptEnd, limit);
            if (!chain.empty()) nextPlace = chain.front();
            for (std::size_t c = 0; c < chain.size(); ++c) {
                places.insert(places.begin() + static_cast<std::ptrdiff_t>(i + 1 + c), {chain[c], true});
            }
        }

        // Where a track found without its header after this one starts:
        // where this one ends by its length, or where it was cut when that
        // lies further or its length is past belief.
        const std::size_t nextFrom = !read.nextTrack ? end
                                     : bounds.claimBelievable ? std::max(end, read.keptEnd)
                                                              : read.keptEnd;
        TrackSalvage track;
        track.offset = inputOffset + static_cast<std::int32_t>(offset);
        track.idRecovered = places[i].recovered;
        track.events = read.events;
        for (const salvage::ReadGap& gap : read.gaps) track.gaps.push_back(gapOf(gap.at, gap.length, gap.events, gap.statusRestored));
        track.strayBytes = read.strayBytes;
        track.statusesWritten = read.statusesWritten;
        if (read.ownEnd) {
            track.lengthCorrected = read.keptEnd != claimed;
            account.foreignBytes += static_cast<std::int32_t>(nextPlace - read.keptEnd);
        } else {
            track.cut = true;
            track.cutAt = inputOffset + static_cast<std::int32_t>(read.keptEnd);
            // Cut events end by the claimed end (or where the next track
            // found starts): what lies past it is no track's.
            account.cutBytes += static_cast<std::int32_t>(nextFrom - std::min(nextFrom, read.keptEnd));
            if (!read.nextTrack) {
                account.foreignBytes += static_cast<std::int32_t>(limit - std::max(end, read.keptEnd));
            }
        }
        account.tracks.push_back(std::move(track));
        if (!read.nextTrack) continue;

        // The next track's header lay in the damage: its events that resume
        // are a track of their own.
        const std::size_t resumedAt = *read.nextTrack;
        if (account.tracks.size() == kMaxTracks) {
            ++account.tracksLeftOut;
            account.foreignBytes += static_cast<std::int32_t>(limit - nextFrom);
            continue;
        }
        writeTrackWithoutHeader(nextFrom, resumedAt, read.nextTrackStatus, limit);
    }
    RestoreTime(out, chunks, account);

    const auto written = account.tracks.size();
    const bool formatFits =
        originalFormat == 1 || originalFormat == 2 || (originalFormat == 0 && written == 1);
    account.format = formatFits ? static_cast<std::int32_t>(originalFormat) : 1;
    account.formatReplaced = !formatFits && layout.startsWithHeader && headerTaken >= 2;
    PutBigEndian(out, formatAt, static_cast<std::uint32_t>(account.format), 2);
    PutBigEndian(out, formatAt + 2, static_cast<std::uint32_t>(written), 2);
    PutBigEndian(out, formatAt + 4, division, 2);
    return result;
}

}  // namespace

SalvagedSequence SalvageSequence(std::span<const std::uint8_t> sequence,
                                 const SequenceLayout& layout, std::int32_t inputOffset) {
    const auto header = layout.startsWithHeader || layout.tracks.empty()
                            ? std::nullopt
                            : SpoiltHeaderBefore(sequence, static_cast<std::size_t>(layout.tracks.front()));
    if (!header) return SalvageFrom(sequence, layout, inputOffset);
    // The sequence starts at its header: the bytes before it are foreign,
    // and lie in no sequence (they open the file).
    const auto at = static_cast<std::int32_t>(*header);
    SequenceLayout fromHeader;
    fromHeader.tracks.reserve(layout.tracks.size());
    for (const std::int32_t track : layout.tracks) fromHeader.tracks.push_back(track - at);
    for (const std::int32_t place : layout.unknownIds) {
        if (place > at) fromHeader.unknownIds.push_back(place - at);
    }
    SalvagedSequence salvaged = SalvageFrom(sequence.subspan(*header), fromHeader, inputOffset + at);
    salvaged.account.headerIdRecovered = true;
    return salvaged;
}

}  // namespace seqwright
