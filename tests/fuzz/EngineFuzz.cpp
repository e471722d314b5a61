// Runs the whole repair on arbitrary bytes over the in-memory file layer and
// checks every output against a second, deliberately naive reading of the
// same bytes. The first input byte chooses when "Create 1-SEQ" is ticked.
// Every sequence file gets its playable copy, which the strict reader must
// take, with every intact track of its sequence unchanged.

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <map>
#include <span>
#include <string>
#include <vector>

#include "MemoryFileSystem.h"
#include "ObserverCheck.h"
#include "PathParts.h"
#include "RepairRun.h"
#include "SilentDisplay.h"
#include "StrictMidiReader.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// In the platform's own form, as the engine splits paths.
std::string InFolder(const std::string& name) {
    return std::string("in") + seqwright::MFB::kPathSeparator + name;
}
const std::string kInput = InFolder("a.mfb");
const std::string kFixed = InFolder("a FIXED.mfb");

[[noreturn]] void Fail(const std::string& what) {
    std::cerr << "invariant broken: " << what << '\n';
    std::abort();
}

void Check(bool holds, const std::string& what) {
    if (!holds) Fail(what);
}

class FuzzDisplay final : public seqwright::SilentDisplay {
  public:
    explicit FuzzDisplay(std::uint8_t pattern) : pattern_(pattern) {}
    void SetPercentText(std::string_view text) override {
        Check(text.size() >= 2 && text.size() <= 3 && text.back() == '%', "percent text form");
        const int number = std::atoi(std::string(text).c_str());
        Check(number >= 0 && number <= 99, "percent text above 99");
        Check(steps_++ > 0 || number == 0, "first percent text is not 0%");
    }
    void ShowNotice(std::string_view text) override { notices.emplace_back(text); }
    bool Create1SeqTicked() override { return (pattern_ >> (asked_++ % 8)) & 1; }

    std::vector<std::string> notices;

  private:
    std::uint8_t pattern_;
    int asked_ = 0;
    int steps_ = 0;
};

// A sequence file's sequence: where it lies and the track chunks met in it.
struct SequenceSeen {
    std::size_t start = 0;
    std::size_t end = 0;
    std::vector<std::size_t> tracks;
};

// The naive reading: every chunk the walk should meet, found the slow way.
struct Expected {
    std::map<std::string, Bytes> files;
    std::map<std::string, SequenceSeen> sequences;  // by sequence file
    std::vector<std::string> noticeStarts;
    std::int32_t trackCount = 0;
    std::int32_t headerCount = 0;
};

int IdAt(const Bytes& image, std::size_t at) {  // 1 track, 2 header, 3 trailer, 0 none
    if (at + 4 > image.size()) return 0;
    const char* id = reinterpret_cast<const char*>(image.data() + at);
    if (std::memcmp(id, "MTrk", 4) == 0) return 1;
    if (std::memcmp(id, "MThd", 4) == 0) return 2;
    if (std::memcmp(id, "MPly", 4) == 0) return 3;
    return 0;
}

std::uint64_t LengthAt(const Bytes& image, std::size_t at) {
    return (std::uint64_t{image[at + 4]} << 24) | (image[at + 5] << 16) | (image[at + 6] << 8) |
           image[at + 7];
}

Expected ReadNaively(const Bytes& image, std::uint8_t pattern) {
    Expected e;
    Bytes fixed;
    std::size_t sequenceStart = 0;
    std::vector<std::size_t> tracks;  // before the first header: sequence 0's
    int sequenceNumber = 0;
    int asked = 0;
    auto sequenceFile = [&] { return InFolder("smf_" + std::to_string(sequenceNumber) + ".mid"); };
    auto flush = [&](std::size_t end) {
        ++sequenceNumber;
        const Bytes sequence(image.begin() + sequenceStart, image.begin() + end);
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
        e.files[path] = Bytes(image.begin() + tracks.front(), image.begin() + end);
        e.sequences[path] = {tracks.front(), end, tracks};
        e.noticeStarts.push_back("Error found in chunk 0; no header chunk.");
    };
    auto scan = [&](std::size_t from) {
        while (from + 4 <= image.size() && IdAt(image, from) == 0) ++from;
        return from;
    };

    std::size_t position = 0, previous = 0;
    bool trailer = false;
    for (;;) {
        const int id = IdAt(image, position);
        if (id == 1 || id == 2) {
            if (id == 1) {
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
        } else if (id == 3) {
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
            e.files[sequenceFile()] = Bytes(image.begin() + sequenceStart, image.end());
            e.sequences[sequenceFile()] = {sequenceStart, image.size(), tracks};
            e.noticeStarts.push_back("Error found in chunk " + std::to_string(e.headerCount) +
                                     "; no trailer chunk follows.");
        }
    }
    e.files[kFixed] = fixed;
    e.files[kInput] = image;
    return e;
}

// A track chunk whose length ends it at or before the next chunk met, and
// whose data is a whole well-formed track: its copy must be the same bytes.
void CheckPlayableCopy(const Bytes& image, const std::string& path, const SequenceSeen& sequence) {
    const auto* copy = seqwright::memfs::Find(path);
    Check(copy != nullptr, "missing " + path);
    seqwright::test::StrictFile read;
    const std::string fault = seqwright::test::ReadStrictly(copy->bytes, &read);
    Check(fault.empty(), path + ": " + fault);
    std::size_t next = 0;  // the copy's next track to match
    for (std::size_t i = 0; i < sequence.tracks.size(); ++i) {
        const std::size_t start = sequence.tracks[i];
        const std::size_t limit =
            i + 1 < sequence.tracks.size() ? sequence.tracks[i + 1] : sequence.end;
        if (start + 8 > image.size()) continue;
        const std::uint64_t end = start + 8 + LengthAt(image, start);
        if (end > limit) continue;
        const std::span<const std::uint8_t> data(image.data() + start + 8, end - start - 8);
        if (!seqwright::test::StrictTrackEvents(data)) continue;
        const std::span<const std::uint8_t> chunk(image.data() + start, end - start);
        const auto same = [&](const seqwright::test::StrictTrack& track) {
            return std::equal(track.chunk.begin(), track.chunk.end(), chunk.begin(), chunk.end());
        };
        while (next < read.tracks.size() && !same(read.tracks[next])) ++next;
        Check(next < read.tracks.size(),
              path + ": intact track at " + std::to_string(start) + " changed");
        ++next;
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 2) return 0;
    const std::uint8_t pattern = data[0];
    const Bytes image(data + 1, data + size);

    seqwright::memfs::Reset();
    seqwright::memfs::Put(kInput, image);
    FuzzDisplay display(pattern);
    seqwright::fuzz::ObserverCheck observer(image, Check);
    seqwright::RepairOptions options;
    options.observers = {&observer};
    options.playableCopies = true;
    const seqwright::RepairResult result = seqwright::RepairFile(kInput, display, options);
    Check(result.ok, "repair failed: " + result.failure);
    observer.Finish([](const std::string& path) {
        const auto* file = seqwright::memfs::Find(path);
        return file == nullptr ? std::int64_t{-1} : static_cast<std::int64_t>(file->bytes.size());
    });

    const Expected expected = ReadNaively(image, pattern);
    Check(result.trackCount == expected.trackCount, "track count");
    Check(result.headerCount == expected.headerCount, "header count");

    const auto& files = seqwright::memfs::TheVolume().files;
    Check(files.size() == expected.files.size() + expected.sequences.size(),
          "number of files written");
    for (const auto& [path, bytes] : expected.files) {
        const auto* file = seqwright::memfs::Find(path);
        Check(file != nullptr, "missing " + path);
        Check(file->bytes == bytes, "content of " + path);
    }
    for (const auto& [path, sequence] : expected.sequences) {
        CheckPlayableCopy(image, path.substr(0, path.size() - 4) + " playable.mid", sequence);
    }
    Check(display.notices.size() == expected.noticeStarts.size(), "number of notices");
    for (std::size_t i = 0; i < display.notices.size(); ++i) {
        Check(display.notices[i].rfind(expected.noticeStarts[i], 0) == 0,
              "notice " + display.notices[i]);
    }
    return 0;
}
