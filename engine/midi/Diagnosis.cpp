/*
 * Checks header fields and track events against the length a chunk claims and the place where the
 * next chunk starts, and appends what disagrees to the caller's findings. A track's events are
 * read one by one with a shared read state; where ReadEvent fails, ReadClipped tries the same
 * place, and the reading stops when that fails too. Counts per kind of damage are told after the
 * events, then damage to the length or the ending. Mends are appended as well, so they stay in
 * offset order only when tracks are diagnosed in file order.
 */
#include "Diagnosis.h"

#include <optional>

#include "ByteWork.h"
#include "MidiEvents.h"

namespace seqwright::midifile {

namespace {

std::uint16_t Read16(std::span<const std::uint8_t> bytes, std::size_t at) {
    return static_cast<std::uint16_t>(bytes[at] << 8 | bytes[at + 1]);
}

// Bytes that follow a chunk and belong to no chunk: after the last one,
// bytes after the file's chunks.
MidiFinding Leftover(std::size_t from, std::size_t next, std::size_t size) {
    // Needs from below next, as both callers check, or the unsigned difference would wrap.
    return Found(next == size ? MidiDamage::BytesAfter : MidiDamage::BytesBetween,
                 static_cast<std::int64_t>(from), static_cast<std::int64_t>(next - from));
}

// A channel message at `at` read as a lenient reader clips it: its data
// bytes taken whatever their top bit, one at least above 127, when the
// event after it reads well formed.
std::optional<ClippedEvent> ReadClipped(std::span<const std::uint8_t> bytes, std::size_t at,
                                        std::size_t bound, midi::ReadState& state) {
    ClippedEvent clipped;
    clipped.at = at;
    std::size_t p = at;
    for (int i = 0; i < 4 && p < bound; ++i) {
        // Each byte gives seven bits, the high ones first: 81 48 gives 1 << 7 | 0x48, which is
        // 200. A fourth byte that still has its top bit set ends the attempt.
        clipped.delta = clipped.delta << 7 | (bytes[p] & 0x7Fu);
        if (bytes[p++] < 0x80) break;
        if (i == 3) return std::nullopt;
    }
    if (p >= bound || bytes[p - 1] >= 0x80) return std::nullopt;
    std::uint8_t status = state.runningStatus;
    if (bytes[p] >= 0x80) {
        if (bytes[p] >= 0xF0) return std::nullopt;
        status = bytes[p++];
        clipped.ownStatus = true;
    }
    clipped.status = status;
    if (status == 0) return std::nullopt;
    const int count = midi::DataBytesOf(status);
    if (p + static_cast<std::size_t>(count) > bound) return std::nullopt;
    bool above = false;
    for (int i = 0; i < count; ++i) above = above || bytes[p + static_cast<std::size_t>(i)] >= 0x80;
    if (!above) return std::nullopt;
    p += static_cast<std::size_t>(count);
    // The event after it is tried on a state of its own, so the caller's state changes only on
    // success. At the bound there is no event to try, and the clipped one is accepted.
    midi::ReadState after{status, false, 1};
    if (p < bound && !midi::ReadEvent(bytes, p, bound, after)) return std::nullopt;
    state = {status, false, 1};
    clipped.end = p;
    clipped.bound = bound;
    return clipped;
}

// Whether the event at `at` runs past the end of the bytes: one the end
// cut, not one spoilt.
bool CutInEvent(std::span<const std::uint8_t> bytes, std::size_t at, const midi::ReadState& state) {
    const std::size_t size = bytes.size();
    std::size_t p = at;
    // A quantity of up to 4 bytes at p, or none when the end cuts it.
    const auto quantity = [&bytes, &p, size]() -> std::optional<std::uint64_t> {
        std::uint64_t value = 0;
        for (int i = 0; i < 4; ++i) {
            if (p >= size) return std::nullopt;
            value = value << 7 | (bytes[p] & 0x7Fu);
            if (bytes[p++] < 0x80) return value;
        }
        return std::nullopt;
    };
    // Bytes left after a failed quantity mean four in a row with the top bit set, which is spoilt,
    // not cut.
    if (!quantity() || p >= size) return p >= size;
    const std::uint8_t first = bytes[p];
    if (first == 0xFF || first == 0xF0 || first == 0xF7) {
        p += first == 0xFF ? 2 : 1;
        if (p > size) return true;
        const auto length = quantity();
        return !length || p + *length > size;
    }
    const std::uint8_t status = first >= 0x80 ? first : state.runningStatus;
    if (status < 0x80 || status >= 0xF0) return false;
    if (first >= 0x80) ++p;
    // With 100 bytes in all, 00 90 3C at 97 leaves p at 99, and two data bytes would reach 101, so
    // the end cuts the event.
    return p + static_cast<std::size_t>(midi::DataBytesOf(status)) > size;
}

// Places of one kind in a track, told once: the first, and how many.
struct Tally {
    std::int64_t count = 0;
    std::size_t first = 0;

    void Add(std::size_t at) {
        if (count++ == 0) first = at;
    }
    void Tell(MidiDamage kind, std::size_t chunk, std::vector<PlacedFinding>& found) const {
        if (count > 0) found.push_back({Found(kind, static_cast<std::int64_t>(first), 0, 1, 0, count), chunk});
    }
};

}  // namespace

HeaderFields ReadHeaderFields(std::span<const std::uint8_t> bytes, std::size_t at) {
    HeaderFields fields;
    // Too few bytes for an id and a length leave the length 0 and whole false, which
    // DiagnoseHeader then tells as a wrong header length.
    if (at + 8 > bytes.size()) return fields;
    fields.length = ByteWork::ReadUint32(bytes, at + 4);
    fields.whole = fields.length >= 6 && at + 14 <= bytes.size();
    if (fields.whole) {
        fields.format = Read16(bytes, at + 8);
        fields.tracks = Read16(bytes, at + 10);
        fields.division = Read16(bytes, at + 12);
    }
    return fields;
}

void DiagnoseHeader(std::span<const std::uint8_t> bytes, std::size_t at, std::size_t next,
                    std::size_t tracksMet, std::vector<PlacedFinding>& found) {
    const auto place = static_cast<std::int64_t>(at);
    const HeaderFields fields = ReadHeaderFields(bytes, at);
    if (fields.length != 6) {
        found.push_back({Found(MidiDamage::HeaderLength, place, 0, 1, 0, 0, fields.length), at});
    }
    const std::uint64_t end = at + 8 + std::uint64_t{fields.length};
    // A length that reaches next or beyond leaves nothing over. A length of 6 at 0 with the next
    // chunk at 20 leaves 6 bytes from 14 on.
    if (end < next) found.push_back({Leftover(static_cast<std::size_t>(end), next, bytes.size()), at});
    if (!fields.whole) return;
    if (fields.tracks != tracksMet) {
        found.push_back({Found(MidiDamage::TrackCount, place + 10, 0, 1, 0,
                          static_cast<std::int64_t>(tracksMet), fields.tracks),
                         at});
    }
    if (fields.division == 0) found.push_back({Found(MidiDamage::DivisionZero, place + 12), at});
    if (fields.format > 2 || (fields.format == 0 && tracksMet > 1)) {
        found.push_back({Found(MidiDamage::FormatReplaced, place + 8, 0, 1, 0, 0, fields.format), at});
    }
}

bool DiagnoseTrack(std::span<const std::uint8_t> bytes, std::size_t at, std::size_t next,
                   std::vector<PlacedFinding>& found, OwnMends& mends) {
    const std::size_t size = bytes.size();
    const auto place = static_cast<std::int64_t>(at);
    if (at + 8 > size) {
        found.push_back({Found(MidiDamage::CutShort, place), at});
        return true;
    }
    const std::uint32_t length = ByteWork::ReadUint32(bytes, at + 4);
    const std::uint64_t claimed = at + 8 + std::uint64_t{length};
    midi::ReadState state;
    Tally stray, status, above;
    std::vector<ClippedEvent> clipped;
    std::size_t p = at + 8;
    bool ended = false;
    bool unreadable = false;
    // Events are read up to the next chunk, not up to the claimed length, so a wrong length
    // neither hides events nor stops the reading early.
    while (p < next) {
        const std::optional<midi::Event> event = midi::ReadEvent(bytes, p, next, state);
        if (!event) {
            if (auto event = ReadClipped(bytes, p, next, state)) {
                above.Add(p);
                p = event->end;
                event->chunk = at;
                clipped.push_back(*event);
                continue;
            }
            unreadable = true;
            break;
        }
        if (event->kind == midi::EventKind::Stray) stray.Add(event->body);
        if (event->statusToWrite != 0) status.Add(event->body);
        p = event->end;
        if (event->kind == midi::EventKind::EndOfTrack) {
            ended = true;
            break;
        }
    }
    stray.Tell(MidiDamage::StrayBytes, at, found);
    status.Tell(MidiDamage::StatusAfterMeta, at, found);
    above.Tell(MidiDamage::DataAbove127, at, found);
    // A length past the end counts as a cut only when no other chunk follows; otherwise the events
    // alone decide what is told.
    const bool cutShort = claimed > size && next == size;
    // Left out by the repair itself only in a track that its length ends
    // where its events do (or that the end cuts): other damage there is the
    // salvage's to read.
    if ((ended && p == claimed) || cutShort) mends.clipped.insert(mends.clipped.end(), clipped.begin(), clipped.end());
    if (ended) {
        // A track at 14 whose End of Track ends at 42 holds 42 - 14 - 8 = 20 bytes, whatever its
        // length field says.
        if (p != claimed) {
            found.push_back({Found(MidiDamage::TrackLength, place, 0, 1, 0,
                              static_cast<std::int64_t>(p - at - 8), length),
                             at});
        }
        if (p < next) found.push_back({Leftover(p, next, size), at});
    } else if (cutShort) {
        found.push_back({Found(MidiDamage::CutShort, static_cast<std::int64_t>(size)), at});
        // Closed at p when the events read whole to the end, or when the one that failed is cut by
        // the end; an event spoilt before that gets no close.
        if (!unreadable || CutInEvent(bytes, p, state)) mends.closes.push_back({at, p});
    } else if (!unreadable) {
        found.push_back({Found(MidiDamage::NoEndOfTrack, static_cast<std::int64_t>(p)), at});
    }
    // False only when an event was unreadable and the track is not cut short; no finding is added
    // here for that event.
    return ended || cutShort || !unreadable;
}

}  // namespace seqwright::midifile
