#pragma once
// The page's outputs: kept in memory, under the command line's rule that no
// output takes the input's own name (an input named "smf_2.mid" is never
// replaced, and its sequence 2 is not saved), so that the page offers
// exactly the files seqwright-cli writes for the same input.

#include <string>
#include <utility>
#include <vector>

#include "MemoryOutputs.h"

namespace seqwright::web {

class PageOutputs final : public OutputSink {
  public:
    explicit PageOutputs(std::string input) : input_(std::move(input)) {}

    std::optional<OutputId> Begin(OutputKind kind, const std::string& name,
                                  OutputFault& fault) override {
        if (name == input_) {
            // The command line's words for this refusal.
            fault = {ErrorCode::OutputIsInput, OutputStep::Create, 0, "the input file itself", {}};
            return std::nullopt;
        }
        return memory_.Begin(kind, name, fault);
    }
    bool Write(OutputId id, std::span<const std::uint8_t> bytes, OutputFault& fault) override {
        return memory_.Write(id, bytes, fault);
    }
    bool Commit(OutputId id, OutputFault& fault) override { return memory_.Commit(id, fault); }
    std::string Discard(OutputId id) override { return memory_.Discard(id); }

    // Every committed output in the order committed, moved out.
    std::vector<MemoryOutput> TakeOutputs() { return memory_.TakeOutputs(); }

  private:
    std::string input_;
    MemoryOutputs memory_;
};

}  // namespace seqwright::web
