#pragma once
// What the page shows of one file: the command line's texts for it (with
// bare names), its JSON line and every output, from one repair in memory.
// A name the command line repairs as a MIDI file is repaired as one here
// too; the options are for All Sequence files alone.
// Unlike the command line, the page keeps an output named like the input.

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "MemoryOutputs.h"
#include "TextReport.h"

namespace seqwright::web {

struct PageOptions {
    bool create1Seq = false;
    bool playable = false;
};

struct PageResult {
    // "midi" for a name the command line repairs as a MIDI file, else
    // "all_sequence"; as the JSON line's "kind".
    std::string kind = "all_sequence";
    bool ok = false;
    std::string failure;                     // empty when ok
    std::optional<std::string> failureCode;  // the failure's stable word, when !ok
    // Standard output of seqwright-cli [--create-1-seq] [--playable] NAME,
    // line by line, and what --report adds after it.
    std::vector<std::string> lines;
    std::vector<std::string> reportLines;
    std::string reportJson;  // the --json line, with its line break
    // The report's own judgement that there is nothing to report (no damage,
    // every sequence kept), and its sentence of each finding.
    bool sound = false;
    report::FindingTexts findingTexts;
    // The FIXED file, or a MIDI file's first repaired file; empty when !ok
    // and for a well-formed MIDI file.
    std::string fixedName;
    // The FIXED file (the first repaired file) first, then the others in the order written.
    std::vector<MemoryOutput> outputs;
};

// The name has no folder, so every name the run gives (notices, result,
// outputs) is bare as well. onPercent hears the engine's percentage each
// time it changes. The page writes nothing to disk, so there is no input
// file to protect: an output named like the input would be kept, as the
// command line would keep it in any other folder.
PageResult RepairForPage(const std::string& name, std::span<const std::uint8_t> bytes,
                         const PageOptions& options, const std::function<void(int)>& onPercent);
// The same, its outputs given to the sink as they are written; none in the result.
PageResult RepairForPage(const std::string& name, std::span<const std::uint8_t> bytes,
                         const PageOptions& options, const std::function<void(int)>& onPercent,
                         OutputSink& sink);

}  // namespace seqwright::web
