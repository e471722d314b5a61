#pragma once
// The checks of a playable copy: the strict reader takes it, every intact
// track of its sequence stands in it unchanged, and every event of every
// track is copied, in order, from that track's bytes in the input.

#include <algorithm>
#include <cstdint>
#include <map>
#include <span>
#include <string>

#include "FuzzCheck.h"
#include "NaiveReading.h"
#include "Salvage.h"
#include "StrictMidiReader.h"

namespace seqwright::fuzz {

using Written = std::map<std::string, const Bytes*>;  // the outputs by name

inline const Bytes* Find(const Written& written, const std::string& name) {
    const auto found = written.find(name);
    return found == written.end() ? nullptr : found->second;
}

// Calls take(body) with the bytes of each event of a well-formed track after
// its delta time: its status byte (when it has one of its own) and data;
// End of Track aside.
template <typename Take>
void ForEachEventBody(std::span<const std::uint8_t> chunk, Take take) {
    std::size_t at = 8;
    int running = 0;
    auto quantity = [&](std::size_t& p) {
        std::uint32_t value = 0;
        do value = (value << 7) | (chunk[p] & 0x7F);
        while (chunk[p++] >= 0x80);
        return value;
    };
    while (at < chunk.size()) {
        quantity(at);  // the delta time
        const std::uint8_t first = chunk[at];
        std::size_t end = at + 1;
        if (first == 0xFF) {
            ++end;
            end += quantity(end);
            if (chunk[at + 1] == 0x2F) break;
        } else if (first == 0xF0 || first == 0xF7) {
            end += quantity(end);
        } else {
            if (first >= 0x80) running = first;
            const int kind = running & 0xF0;
            end = (first >= 0x80 ? at + 1 : at) + (kind == 0xC0 || kind == 0xD0 ? 1 : 2);
        }
        take(chunk.subspan(at, end - at));
        at = end;
    }
}

// Every event of a copy's track is copied from the bytes of its track in
// the input, in order: each body is found after the one before, but for a
// status byte the copy wrote before data that ran under it. Of the two
// readings the earlier counts; the whole event can come first only one byte
// before its data does, so one search of the data finds both, and the
// searches of a track together cross its bytes once.
inline void CheckCopiedInOrder(const Bytes& image, const std::string& path, std::size_t from,
                               std::size_t to, std::span<const std::uint8_t> chunk) {
    const auto begin = image.begin();
    const auto end = begin + static_cast<std::ptrdiff_t>(to);
    std::size_t at = from;
    ForEachEventBody(chunk, [&](std::span<const std::uint8_t> body) {
        const bool status = body[0] >= 0x80 && body[0] < 0xF0;
        const auto data = status ? body.subspan(1) : body;
        const auto start = begin + static_cast<std::ptrdiff_t>(at);
        auto found = std::search(start, end, data.begin(), data.end());
        Check(found != end, [&] {
            return path + ": an event of the copy's track at " + std::to_string(from) +
                   " is not in its bytes";
        });
        std::size_t length = data.size();
        if (status && found > start && found[-1] == body[0]) {
            --found;
            length = body.size();
        }
        at = static_cast<std::size_t>(found - begin) + length;
    });
}

// A track chunk whose length ends it at or before the next chunk met, and
// whose data is a whole well-formed track: its copy must be the same bytes,
// or that track read otherwise in its place, with the damage it left out.
inline void CheckPlayableCopy(const Written& outputs, const Bytes& image, const std::string& path,
                              const SequenceSeen& sequence, const SalvageAccount& account) {
    const auto* copy = Find(outputs, path);
    Check(copy != nullptr, [&] { return "missing " + path; });
    test::StrictFile read;
    const std::string fault = test::ReadStrictly(*copy, &read);
    Check(fault.empty(), [&] { return path + ": " + fault; });
    Check(read.tracks.size() == account.tracks.size(),
          [&] { return path + ": tracks against the account"; });
    for (std::size_t t = 0; t < read.tracks.size(); ++t) {
        const auto from = static_cast<std::size_t>(account.tracks[t].offset);
        const std::size_t to = t + 1 < read.tracks.size()
                                   ? static_cast<std::size_t>(account.tracks[t + 1].offset)
                                   : sequence.end;
        Check(from >= sequence.salvagedFrom && from <= to && to <= sequence.end,
              [&] { return path + ": track offsets out of order"; });
        CheckCopiedInOrder(image, path, from, to, read.tracks[t].chunk);
    }
    std::size_t next = 0;  // the copy's next track to match
    for (std::size_t i = 0; i < sequence.tracks.size(); ++i) {
        const std::size_t start = sequence.tracks[i];
        const std::size_t limit =
            i + 1 < sequence.tracks.size() ? sequence.tracks[i + 1] : sequence.end;
        if (start + 8 > image.size()) continue;
        const std::uint64_t end = start + 8 + LengthAt(image, start);
        if (end > limit) continue;
        const std::span<const std::uint8_t> data(image.data() + start + 8, end - start - 8);
        if (!test::StrictTrackIntact(data)) continue;
        const std::span<const std::uint8_t> chunk(image.data() + start, end - start);
        const auto same = [&](const test::StrictTrack& track) {
            return std::equal(track.chunk.begin(), track.chunk.end(), chunk.begin(), chunk.end());
        };
        std::size_t kept = next;
        while (kept < read.tracks.size() && !same(read.tracks[kept])) ++kept;
        if (kept < read.tracks.size()) {
            next = kept + 1;
            continue;
        }
        // Damage can leave a track well formed to its End of Track, out of
        // step (a smashed delta time): the copy may read it otherwise, but
        // only as that track, in its place, telling of what it left out.
        std::size_t told = next;
        while (told < account.tracks.size() &&
               static_cast<std::size_t>(account.tracks[told].offset) != start)
            ++told;
        Check(told < account.tracks.size() && !account.tracks[told].gaps.empty(),
              [&] { return path + ": intact track at " + std::to_string(start) + " changed"; });
        next = told + 1;
    }
}

}  // namespace seqwright::fuzz
