#pragma once
// One run of a fuzz target: the repair on bytes on arbitrary bytes, its
// outputs kept in memory (MemoryOutputs: no file layer at all), every output
// checked against the naive reading of the same bytes. The first input byte
// chooses when "Create 1-SEQ" is ticked. With playable copies, every
// sequence file gets its copy, checked as CopyCheck.h says; without, the
// run is the walk and its files alone, many times faster.

#include <algorithm>
#include <cstdint>
#include <string>

#include "CopyCheck.h"
#include "FuzzCheck.h"
#include "FuzzDisplay.h"
#include "MemoryOutputs.h"
#include "NaiveReading.h"
#include "ObserverCheck.h"
#include "OutputNames.h"
#include "RepairImage.h"

namespace seqwright::fuzz {

inline int RunRepairChecks(const std::uint8_t* data, std::size_t size, bool playableCopies) {
    if (size < 2) return 0;
    const std::uint8_t pattern = data[0];
    const Bytes image(data + 1, data + size);
    const std::string input = InFolder("a.mfb");
    const std::string fixed = InFolder("a FIXED.mfb");

    FuzzDisplay display(pattern);
    ObserverCheck observer(image);
    RepairOptions options;
    options.observer = &observer;
    options.playableCopies = playableCopies;
    MemoryOutputs outputs;
    const RepairResult result = RepairImage(image, NamesBeside(input), outputs, display, options);
    Check(result.ok, [&] { return "repair failed: " + result.error.text; });
    Written written;
    for (const auto& output : outputs.Outputs()) written[output.name] = &output.bytes;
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
        Check(copy != nullptr, [&path = path] { return "missing " + path; });
        test::StrictFile read;
        Check(test::ReadStrictly(*copy, &read).empty(), [&path = path] { return path + " is not well formed"; });
        Check(read.tracks.size() == account.tracks.size(),
              [&path = path] { return path + ": tracks against the account"; });
    }
    const std::size_t copies = playableCopies ? expected.sequences.size() + apart : 0;
    Check(outputs.Outputs().size() == expected.files.size() + 1 + copies,
          "number of files written");
    const auto* fixedFile = Find(written, fixed);
    Check(fixedFile != nullptr && *fixedFile == expected.fixed, "content of the FIXED file");
    for (const auto& [path, bytes] : expected.files) {
        const auto* file = Find(written, path);
        Check(file != nullptr, [&path = path] { return "missing " + path; });
        Check(std::equal(file->begin(), file->end(), bytes.begin(), bytes.end()),
              [&path = path] { return "content of " + path; });
    }
    if (playableCopies) {
        for (const auto& [path, sequence] : expected.sequences) {
            const std::string copy = path.substr(0, path.size() - 4) + " playable.mid";
            const auto account = observer.Accounts().find(copy);
            Check(account != observer.Accounts().end(), [&] { return "no account of " + copy; });
            CheckPlayableCopy(written, image, copy, sequence, account->second);
        }
    } else {
        Check(observer.Accounts().empty(), "a playable copy nobody asked for");
    }
    Check(display.notices.size() == expected.noticeStarts.size(), "number of notices");
    for (std::size_t i = 0; i < display.notices.size(); ++i) {
        Check(display.notices[i].rfind(expected.noticeStarts[i], 0) == 0,
              [&] { return "notice " + display.notices[i]; });
    }
    return 0;
}

}  // namespace seqwright::fuzz
