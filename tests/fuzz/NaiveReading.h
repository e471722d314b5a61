#pragma once
// The naive reading of an image: every chunk the walk should meet, found the
// slow way, and so every file the repair should write and every notice it
// should show, for the fuzz target to check the run against.

#include <algorithm>
#include <cstdint>
#include <span>
#include <map>
#include <string>
#include <vector>

#include "ImageIds.h"
#include "OutputNames.h"

namespace seqwright::fuzz {

using Bytes = std::vector<std::uint8_t>;

// In the platform's own form, as the engine splits paths.
inline std::string InFolder(const std::string& name) {
    return std::string("in") + MFB::kPathSeparator + name;
}

// A sequence file's sequence: where it lies and the track chunks met in it.
struct SequenceSeen {
    std::size_t start = 0;
    std::size_t end = 0;
    std::vector<std::size_t> tracks;
    // Where its playable copy may take bytes from: sequence 0's looks at the
    // bytes before its first track chunk too.
    std::size_t salvagedFrom = start;
};

struct Expected {
    std::map<std::string, std::span<const std::uint8_t>> files;  // inside the image
    Bytes fixed;                                                 // the FIXED file
    std::map<std::string, SequenceSeen> sequences;               // by sequence file
    std::vector<std::string> noticeStarts;
    std::int32_t trackCount = 0;
    std::int32_t headerCount = 0;
};

inline std::uint64_t LengthAt(const Bytes& image, std::size_t at) {
    return (std::uint64_t{image[at + 4]} << 24) | (image[at + 5] << 16) | (image[at + 6] << 8) |
           image[at + 7];
}

// pattern: the answers to "Create 1-SEQ", one bit a sequence, as the display gives them.
inline Expected ReadNaively(const Bytes& image, std::uint8_t pattern) {
    Expected e;
    Bytes& fixed = e.fixed;
    const auto part = [&image](std::size_t from, std::size_t to) {
        return std::span<const std::uint8_t>(image).subspan(from, to - from);
    };
    std::size_t sequenceStart = 0;
    std::vector<std::size_t> tracks;  // before the first header: sequence 0's
    int sequenceNumber = 0;
    int asked = 0;
    auto sequenceFile = [&] { return InFolder("smf_" + std::to_string(sequenceNumber) + ".mid"); };
    auto flush = [&](std::size_t end) {
        ++sequenceNumber;
        const auto sequence = part(sequenceStart, end);
        const bool ticked = (pattern >> (asked++ % 8)) & 1;
        const bool kept = e.trackCount == 17;
        if (ticked || !kept) {
            e.files[sequenceFile()] = sequence;
            e.sequences[sequenceFile()] = {sequenceStart, end, tracks};
        }
        if (kept) {
            fixed.insert(fixed.end(), sequence.begin(), sequence.end());
        } else {
            e.noticeStarts.push_back("Error found in chunk " + std::to_string(e.headerCount) +
                                     "; only " + std::to_string(e.trackCount) + " tracks.");
        }
    };

    // Track chunks before any header chunk: from the first of them on.
    auto saveSequenceZero = [&](std::size_t end) {
        const std::string path = InFolder("smf_0.mid");
        e.files[path] = part(tracks.front(), end);
        e.sequences[path] = {tracks.front(), end, tracks, 0};
        e.noticeStarts.push_back("Error found in chunk 0; no header chunk.");
    };
    auto scan = [&](std::size_t from) {
        while (from + 4 <= image.size() && IdAt(image, from) == IdSeen::None) ++from;
        return from;
    };

    std::size_t position = 0, previous = 0;
    bool trailer = false;
    for (;;) {
        const IdSeen id = IdAt(image, position);
        if (id == IdSeen::Track || id == IdSeen::Header) {
            if (id == IdSeen::Track) {
                ++e.trackCount;
                tracks.push_back(position);
            } else {
                if (e.headerCount > 0) {
                    flush(position);
                } else if (e.trackCount > 0) {
                    saveSequenceZero(position);
                }
                sequenceStart = position;
                tracks.clear();
                e.trackCount = 0;
                ++e.headerCount;
            }
            previous = position;
            if (position + 8 > image.size()) break;
            const std::uint64_t next = position + 8 + LengthAt(image, position);
            if (next == image.size()) break;
            if (next < image.size()) {
                position = next;
                continue;
            }
            // Past the end: the next id after the chunk's start, if any.
            const std::size_t candidate = scan(previous + 1);
            if (candidate + 4 > image.size()) break;
            position = candidate;
        } else if (id == IdSeen::Trailer) {
            trailer = true;
            if (position > sequenceStart) flush(position);
            std::size_t end = image.size();
            if (position + 8 <= image.size()) {
                end = std::min<std::uint64_t>(end, position + 8 + LengthAt(image, position));
            }
            fixed.insert(fixed.end(), image.begin() + position, image.begin() + end);
            break;
        } else {
            const std::size_t candidate = scan(previous + 1);
            if (candidate + 4 > image.size()) break;
            position = candidate;
        }
    }
    if (!trailer) {
        if (e.headerCount == 0) {
            if (e.trackCount > 0) saveSequenceZero(image.size());
            e.noticeStarts.push_back("No trailer chunk found. The FIXED file is empty.");
        } else {
            ++sequenceNumber;
            e.files[sequenceFile()] = part(sequenceStart, image.size());
            e.sequences[sequenceFile()] = {sequenceStart, image.size(), tracks};
            e.noticeStarts.push_back("Error found in chunk " + std::to_string(e.headerCount) +
                                     "; no trailer chunk follows.");
        }
    }
    return e;
}

}  // namespace seqwright::fuzz
