// Runs the whole repair on arbitrary bytes over the in-memory file layer and
// checks every output against a second, deliberately naive reading of the
// same bytes. The first input byte chooses when "Create 1-SEQ" is ticked.

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <map>
#include <string>
#include <vector>

#include "MemoryFileSystem.h"
#include "ObserverCheck.h"
#include "RepairRun.h"
#include "RunDisplay.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

constexpr const char* kInput = "/in/a.mfb";
constexpr const char* kFixed = "/in/a FIXED.mfb";

[[noreturn]] void Fail(const std::string& what) {
    std::cerr << "invariant broken: " << what << '\n';
    std::abort();
}

void Check(bool holds, const std::string& what) {
    if (!holds) Fail(what);
}

class FuzzDisplay final : public seqwright::RunDisplay {
  public:
    explicit FuzzDisplay(std::uint8_t pattern) : pattern_(pattern) {}
    void BusyPointerOn() override {}
    void BusyPointerOff() override {}
    void ShowProgress() override {}
    void CloseProgress() override {}
    void SetStatusText(std::string_view) override {}
    void RepaintStatusText() override {}
    void SetPercentText(std::string_view text) override {
        Check(text.size() >= 2 && text.size() <= 3 && text.back() == '%', "percent text form");
        const int number = std::atoi(std::string(text).c_str());
        Check(number >= 0 && number <= 99, "percent text above 99");
        Check(steps_++ > 0 || number == 0, "first percent text is not 0%");
    }
    void RepaintPercentText() override {}
    void ShowNotice(std::string_view text) override { notices.emplace_back(text); }
    bool Create1SeqTicked() override { return (pattern_ >> (asked_++ % 8)) & 1; }

    std::vector<std::string> notices;

  private:
    std::uint8_t pattern_;
    int asked_ = 0;
    int steps_ = 0;
};

// The naive reading: every chunk the walk should meet, found the slow way.
struct Expected {
    std::map<std::string, Bytes> files;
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
    int sequenceNumber = 0;
    int asked = 0;
    auto sequenceFile = [&] { return "/in/smf_" + std::to_string(sequenceNumber) + ".mid"; };
    auto flush = [&](std::size_t end) {
        ++sequenceNumber;
        const Bytes sequence(image.begin() + sequenceStart, image.begin() + end);
        const bool ticked = (pattern >> (asked++ % 8)) & 1;
        const bool kept = e.trackCount == 17;
        if (ticked || !kept) e.files[sequenceFile()] = sequence;
        if (kept) {
            fixed.insert(fixed.end(), sequence.begin(), sequence.end());
        } else {
            e.noticeStarts.push_back("Error found in chunk " + std::to_string(e.headerCount) +
                                     "; only " + std::to_string(e.trackCount) + " tracks.");
        }
    };

    std::size_t position = 0, previous = 0;
    bool trailer = false;
    for (;;) {
        const int id = IdAt(image, position);
        if (id == 1 || id == 2) {
            if (id == 1) {
                ++e.trackCount;
            } else {
                if (e.headerCount > 0) flush(position);
                sequenceStart = position;
                e.trackCount = 0;
                ++e.headerCount;
            }
            previous = position;
            if (position + 8 > image.size()) break;
            const std::uint64_t next = position + 8 + LengthAt(image, position);
            if (next >= image.size()) break;
            position = next;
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
            std::size_t candidate = previous + 1;
            while (candidate + 4 <= image.size() && IdAt(image, candidate) == 0) ++candidate;
            if (candidate + 4 > image.size()) break;
            position = candidate;
        }
    }
    if (!trailer) {
        if (e.headerCount == 0) {
            e.noticeStarts.push_back("No trailer chunk found. The FIXED file is empty.");
        } else {
            ++sequenceNumber;
            e.files[sequenceFile()] = Bytes(image.begin() + sequenceStart, image.end());
            e.noticeStarts.push_back("Error found in chunk " + std::to_string(e.headerCount) +
                                     "; no trailer chunk follows.");
        }
    }
    e.files[kFixed] = fixed;
    e.files[kInput] = image;
    return e;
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
    Check(files.size() == expected.files.size(), "number of files written");
    for (const auto& [path, bytes] : expected.files) {
        const auto* file = seqwright::memfs::Find(path);
        Check(file != nullptr, "missing " + path);
        Check(file->bytes == bytes, "content of " + path);
    }
    Check(display.notices.size() == expected.noticeStarts.size(), "number of notices");
    for (std::size_t i = 0; i < display.notices.size(); ++i) {
        Check(display.notices[i].rfind(expected.noticeStarts[i], 0) == 0,
              "notice " + display.notices[i]);
    }
    return 0;
}
