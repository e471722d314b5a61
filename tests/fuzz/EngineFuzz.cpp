// Runs the repair on bytes on arbitrary bytes, its outputs kept in memory
// (MemoryOutputs: no file layer at all), and checks every output against a second, deliberately
// naive reading of the same bytes. The first input byte chooses when "Create 1-SEQ" is ticked.
// Every sequence file gets its playable copy, which the strict reader must
// take, with every intact track of its sequence unchanged and every event of
// every track copied, in order, from that track's bytes in the input.

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <map>
#include <span>
#include <string>
#include <vector>

#include "MemoryOutputs.h"
#include "ObserverCheck.h"
#include "OutputNames.h"
#include "RepairImage.h"
#include "Salvage.h"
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

// The outputs by name.
using Written = std::map<std::string, const Bytes*>;

Written ByName(const seqwright::MemoryOutputs& outputs) {
    Written written;
    for (const auto& output : outputs.Outputs()) written[output.name] = &output.bytes;
    return written;
}

const Bytes* Find(const Written& written, const std::string& name) {
    const auto found = written.find(name);
    return found == written.end() ? nullptr : found->second;
}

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
    // Where its playable copy may take bytes from: sequence 0's looks at the
    // bytes before its first track chunk too.
    std::size_t salvagedFrom = start;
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
        e.sequences[path] = {tracks.front(), end, tracks, 0};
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
    return e;
}

// The bytes of each event of a well-formed track after its delta time: its
// status byte (when it has one of its own) and data; End of Track aside.
std::vector<Bytes> EventBodies(std::span<const std::uint8_t> chunk) {
    std::vector<Bytes> bodies;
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
        bodies.emplace_back(chunk.begin() + static_cast<std::ptrdiff_t>(at),
                            chunk.begin() + static_cast<std::ptrdiff_t>(end));
        at = end;
    }
    return bodies;
}

// Every event of a copy's track is copied from the bytes of its track in
// the input, in order: each body is found after the one before, but for a
// status byte the copy wrote before data that ran under it.
void CheckCopiedInOrder(const Bytes& image, const std::string& path, std::size_t from,
                        std::size_t to, std::span<const std::uint8_t> chunk) {
    std::size_t at = from;
    const auto end = image.begin() + static_cast<std::ptrdiff_t>(to);
    for (const Bytes& body : EventBodies(chunk)) {
        const auto search = [&](auto first, auto last) {
            return std::search(image.begin() + static_cast<std::ptrdiff_t>(at), end, first, last);
        };
        auto found = search(body.begin(), body.end());
        std::size_t length = body.size();
        // Of the two readings, the earlier: a status byte the copy wrote
        // may stand, further on, before the same data.
        if (body[0] >= 0x80 && body[0] < 0xF0) {
            const auto bare = search(body.begin() + 1, body.end());
            if (bare < found) {
                found = bare;
                length = body.size() - 1;
            }
        }
        Check(found != end, path + ": an event of the copy's track at " + std::to_string(from) +
                                " is not in its bytes");
        at = static_cast<std::size_t>(found - image.begin()) + length;
    }
}

// A track chunk whose length ends it at or before the next chunk met, and
// whose data is a whole well-formed track: its copy must be the same bytes.

void CheckPlayableCopy(const Written& outputs, const Bytes& image, const std::string& path,
                       const SequenceSeen& sequence, const seqwright::SalvageAccount& account) {
    const auto* copy = Find(outputs, path);
    Check(copy != nullptr, "missing " + path);
    seqwright::test::StrictFile read;
    const std::string fault = seqwright::test::ReadStrictly(*copy, &read);
    Check(fault.empty(), path + ": " + fault);
    Check(read.tracks.size() == account.tracks.size(), path + ": tracks against the account");
    for (std::size_t t = 0; t < read.tracks.size(); ++t) {
        const auto from = static_cast<std::size_t>(account.tracks[t].offset);
        const std::size_t to = t + 1 < read.tracks.size()
                                   ? static_cast<std::size_t>(account.tracks[t + 1].offset)
                                   : sequence.end;
        Check(from >= sequence.salvagedFrom && from <= to && to <= sequence.end,
              path + ": track offsets out of order");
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
        if (!seqwright::test::StrictTrackIntact(data)) continue;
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

    FuzzDisplay display(pattern);
    seqwright::fuzz::ObserverCheck observer(image, Check);
    seqwright::RepairOptions options;
    options.observer = &observer;
    options.playableCopies = true;
    seqwright::MemoryOutputs outputs;
    const seqwright::RepairResult result =
        seqwright::RepairImage(image, seqwright::NamesBeside(kInput), outputs, display, options);
    Check(result.ok, "repair failed: " + result.error.text);
    const Written written = ByName(outputs);
    observer.Finish([&written](const std::string& path) {
        const auto* file = Find(written, path);
        return file == nullptr ? std::int64_t{-1} : static_cast<std::int64_t>(file->size());
    });

    const Expected expected = ReadNaively(image, pattern);
    Check(result.trackCount == expected.trackCount, "track count");
    Check(result.headerCount == expected.headerCount, "header count");

    // Beside each sequence's copy, those of whole sequences inside its
    // tracks' lengths, "smf_N.K playable.mid": each the strict reader takes.
    std::size_t apart = 0;
    for (const auto& [path, account] : observer.Accounts()) {
        if (path.find('.') == path.rfind('.')) continue;
        ++apart;
        const auto* copy = Find(written, path);
        Check(copy != nullptr, "missing " + path);
        seqwright::test::StrictFile read;
        Check(seqwright::test::ReadStrictly(*copy, &read).empty(), path + " is not well formed");
        Check(read.tracks.size() == account.tracks.size(), path + ": tracks against the account");
    }
    Check(outputs.Outputs().size() == expected.files.size() + expected.sequences.size() + apart,
          "number of files written");
    for (const auto& [path, bytes] : expected.files) {
        const auto* file = Find(written, path);
        Check(file != nullptr, "missing " + path);
        Check(*file == bytes, "content of " + path);
    }
    for (const auto& [path, sequence] : expected.sequences) {
        const std::string copy = path.substr(0, path.size() - 4) + " playable.mid";
        const auto account = observer.Accounts().find(copy);
        Check(account != observer.Accounts().end(), "no account of " + copy);
        CheckPlayableCopy(written, image, copy, sequence, account->second);
    }
    Check(display.notices.size() == expected.noticeStarts.size(), "number of notices");
    for (std::size_t i = 0; i < display.notices.size(); ++i) {
        Check(display.notices[i].rfind(expected.noticeStarts[i], 0) == 0,
              "notice " + display.notices[i]);
    }
    return 0;
}
