#pragma once
// Outputs kept in memory, as name and bytes: for a front end without files
// (the page in the browser) and for the fuzz target. Nothing here fails.

#include <cstdint>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "OutputSink.h"

namespace seqwright {

struct MemoryOutput {
    std::string name;
    std::vector<std::uint8_t> bytes;
};

class MemoryOutputs final : public OutputSink {
  public:
    // Only committed outputs, in the order committed. A name committed again
    // replaces the earlier output, as a file would be.
    const std::vector<MemoryOutput>& Outputs() const { return committed_; }
    // The same, moved out, so that a large output is never copied; the sink
    // holds none afterwards.
    std::vector<MemoryOutput> TakeOutputs() {
        byName_.clear();
        return std::exchange(committed_, {});
    }

    std::optional<OutputId> Begin(OutputKind kind, const std::string& name,
                                  OutputFault& fault) override;
    bool Write(OutputId id, std::span<const std::uint8_t> bytes, OutputFault& fault) override;
    bool Commit(OutputId id, OutputFault& fault) override;
    std::string Discard(OutputId id) override;

  private:
    struct Open {
        MemoryOutput output;
        bool open = false;
    };
    std::vector<Open> open_;
    std::vector<MemoryOutput> committed_;
    // Where each name stands in committed_.
    std::unordered_map<std::string, std::size_t> byName_;
};

}  // namespace seqwright
