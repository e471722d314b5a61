#pragma once
// Where a repair's outputs go: the FIXED file, each sequence file and each
// playable copy. An output is begun by name, written from its start on, and
// then committed (from then on it is whole under its name) or discarded (it
// leaves nothing). DiskOutputs writes files beside the input; MemoryOutputs
// keeps them in memory. Several outputs may be open at once: the FIXED file
// stays open while the sequence files come and go.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "OutputKind.h"
#include "RepairError.h"

namespace seqwright {

using OutputId = std::size_t;

enum class OutputStep { Create, Write, Save };

// What became of a step of an output that failed, as the sink knows it; the
// repair makes the sentence of it.
struct OutputFault {
    // OutputFailed; OutputIsInput or EarlierOutput for a name whose file
    // must stay as it is (IsRefusal).
    ErrorCode code = ErrorCode::None;
    OutputStep step = OutputStep::Create;
    int systemError = 0;
    // The system's reason; for a refusal, what the file is ("the input file
    // itself", "another input file", "an output this command wrote for
    // "a.mfb"").
    std::string reason;
    // A sentence that follows the failure's own, or empty.
    std::string note;
};

class OutputSink {
  public:
    virtual ~OutputSink() = default;

    // Begins the output of that name (its folder included); none, with the
    // fault, when it cannot be. The FIXED file is begun first of all.
    virtual std::optional<OutputId> Begin(OutputKind kind, const std::string& name,
                                          OutputFault& fault) = 0;
    // Appends the bytes, which stay as they are until Commit or Discard.
    virtual bool Write(OutputId id, std::span<const std::uint8_t> bytes, OutputFault& fault) = 0;
    // Appends a run of the input's own bytes that starts at inputOffset in
    // the input: a sink may copy it from the input file without reading it.
    virtual bool WriteInputRun(OutputId id, std::span<const std::uint8_t> run,
                               std::int64_t /*inputOffset*/, OutputFault& fault) {
        return Write(id, run, fault);
    }
    virtual bool Commit(OutputId id, OutputFault& fault) = 0;
    // Drops an output that was not committed. Returns the name of what of it
    // could not be removed; empty when nothing of it is left.
    virtual std::string Discard(OutputId id) = 0;

    // The name as the notices show it.
    virtual std::string NameForNotice(const std::string& name) const { return name; }
};

}  // namespace seqwright

namespace seqwright {

// The failure of an output ("the FIXED file", "the sequence file", "the
// playable copy") as a user reads it: "Could not write the sequence file
// "<name>": <reason>." and the fault's note.
RepairError OutputError(std::string_view what, const std::string& name, const OutputFault& fault);

}  // namespace seqwright
